#include "content/paint_uv_layout.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/render/scene_render.h"

namespace carcity::paint_layout {

const std::array<Rect, 6>& ShellFaces() {
  // About 5.5 m per unit on a 4.4 x 1.9 x 0.5 m shell. The two sides lie at opposite edges and
  // every face has a margin around it, so a stamp reaching past its face lands on no other.
  static const std::array<Rect, 6> faces = {
      Rect{0.f, 0.f, 0.8f, 0.1f},        // right side
      Rect{0.2f, 0.9f, 0.8f, 0.1f},      // left side
      Rect{0.f, 0.14f, 0.32f, 0.72f},    // top: across is the width, up is towards the front
      Rect{0.38f, 0.3f, 0.34f, 0.09f},   // back
      Rect{0.38f, 0.16f, 0.34f, 0.09f},  // front
      Rect{0.84f, 0.f, 0.16f, 0.1f},     // bottom, hardly seen
  };
  return faces;
}

Rect CabinArea() {
  return {0.78f, 0.14f, 0.22f, 0.25f};
}

Rect PartsArea() {
  return {0.38f, 0.45f, 0.62f, 0.41f};
}

std::array<Rect, 6> AtlasCells(Rect a) {
  std::array<Rect, 6> cells;
  for (int f = 0; f < 6; ++f)
    cells[static_cast<size_t>(f)] = {a.x + a.width * static_cast<float>(f % 3) / 3.f,
                                     a.y + a.height * static_cast<float>(f / 3) / 2.f,
                                     a.width / 3.f, a.height / 2.f};
  return cells;
}

void RemapAtlas(Mesh& mesh, const std::array<Rect, 6>& faces) {
  if (mesh.uvs.size() != mesh.positions.size()) return;
  const size_t n = mesh.positions.size();
  std::vector<int> cellOf(n, -1);
  std::vector<Vector2> atlasUv = mesh.uvs;
  std::map<std::pair<uint32_t, int>, uint32_t> copies;  // (vertex, cell) -> vertex in that cell
  auto copyVertex = [&](uint32_t v) {
    mesh.positions.push_back(mesh.positions[v]);
    if (!mesh.normals.empty()) mesh.normals.push_back(mesh.normals[v]);
    if (!mesh.colors.empty()) mesh.colors.push_back(mesh.colors[v]);
    mesh.uvs.push_back(atlasUv[v]);
    atlasUv.push_back(atlasUv[v]);
    cellOf.push_back(-1);
    return static_cast<uint32_t>(mesh.positions.size() - 1);
  };
  for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    Vector2 c{0, 0};
    for (int k = 0; k < 3; ++k) c = c + atlasUv[mesh.indices[t + k]];
    c = c * (1.f / 3.f);
    int col = std::clamp(static_cast<int>(std::floor(c.x * 3.f)), 0, 2);
    int row = std::clamp(static_cast<int>(std::floor(c.y * 2.f)), 0, 1);
    int cell = row * 3 + col;
    for (int k = 0; k < 3; ++k) {
      uint32_t& v = mesh.indices[t + k];
      if (cellOf[v] == -1 || cellOf[v] == cell) {
        cellOf[v] = cell;
        continue;
      }
      auto key = std::make_pair(v, cell);
      auto it = copies.find(key);
      if (it == copies.end()) it = copies.emplace(key, copyVertex(v)).first;
      v = it->second;
      cellOf[v] = cell;
    }
  }
  for (size_t v = 0; v < mesh.uvs.size(); ++v) {
    int cell = cellOf[v];
    if (cell < 0) continue;
    const Rect& r = faces[static_cast<size_t>(cell)];
    float cu = atlasUv[v].x * 3.f - static_cast<float>(cell % 3);
    float cv = atlasUv[v].y * 2.f - static_cast<float>(cell / 3);
    mesh.uvs[v] = {r.x + std::clamp(cu, 0.f, 1.f) * r.width,
                   r.y + std::clamp(cv, 0.f, 1.f) * r.height};
  }
  mesh.MarkChanged();
}

void Squeeze(Mesh& mesh, Rect area) {
  for (Vector2& uv : mesh.uvs)
    uv = {area.x + std::clamp(uv.x, 0.f, 1.f) * area.width,
          area.y + std::clamp(uv.y, 0.f, 1.f) * area.height};
  mesh.MarkChanged();
}

// The name of the full-detail object that a coarser copy ("Roof_LOD1") stands in for.
static std::string_view FullDetailName(std::string_view name) {
  size_t at = name.rfind("_LOD");
  return at == std::string_view::npos ? name : name.substr(0, at);
}

void LayOutPaintedUvs(BuiltCar& car) {
  if (!car.root || !car.body) return;
  // Each part with its coarser copies: they share one cell, so a livery lands alike on all.
  std::vector<std::pair<std::pair<Transform*, std::string>, std::vector<Mesh*>>> parts;
  std::function<void(Transform*)> walk = [&](Transform* t) {
    GameObject* go = t->gameObject();
    auto* r = go->GetComponent<MeshRenderer>();
    auto* f = go->GetComponent<MeshFilter>();
    if (r && f && f->mesh && r->material == car.body) {
      std::string_view base = FullDetailName(go->name);
      if (base == "Body") {
        RemapAtlas(*f->mesh, ShellFaces());
      } else if (base == "Cabin") {
        RemapAtlas(*f->mesh, AtlasCells(CabinArea()));
      } else {
        std::pair<Transform*, std::string> key{t->parent(), std::string(base)};
        auto it =
            std::find_if(parts.begin(), parts.end(), [&](const auto& p) { return p.first == key; });
        if (it == parts.end()) {
          parts.push_back({key, {}});
          it = parts.end() - 1;
        }
        it->second.push_back(f->mesh.get());
      }
    }
    for (int i = 0; i < t->childCount(); ++i) walk(t->GetChild(i));
  };
  walk(car.root->transform());
  // The parts in a grid of square-ish cells, with a small gap so filtering keeps them apart.
  if (parts.empty()) return;
  Rect area = PartsArea();
  int cols = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(parts.size()))));
  int rows =
      static_cast<int>((parts.size() + static_cast<size_t>(cols) - 1) / static_cast<size_t>(cols));
  float w = area.width / static_cast<float>(cols), h = area.height / static_cast<float>(rows);
  const float gap = 0.004f;
  for (size_t i = 0; i < parts.size(); ++i) {
    int c = static_cast<int>(i) % cols, r = static_cast<int>(i) / cols;
    for (Mesh* m : parts[i].second)
      Squeeze(*m, {area.x + w * static_cast<float>(c) + gap,
                   area.y + h * static_cast<float>(r) + gap, w - 2 * gap, h - 2 * gap});
  }
}

}  // namespace carcity::paint_layout
