#!/usr/bin/env bash
# Checks that the C++ sources follow the project's .clang-format. Files listed in
# scripts/format_pending.txt predate the check; format one (clang-format -i FILE) and take it off
# the list when you next change it.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "check_format: clang-format is not installed" >&2; exit 2; }
pending=scripts/format_pending.txt
if ! git ls-files '*.h' '*.cpp' | grep -vxF -f <(grep -v '^#' "$pending") |
     xargs -r -P "$(nproc)" -n 20 clang-format --dry-run -Werror; then
  echo "check_format: the files above are not formatted; run clang-format -i on them" >&2
  exit 1
fi
