#pragma once
// Routines: C++20 coroutines owned by a component and resumed by the World between frames.
//   Routine Blink() { while (true) { Toggle(); co_await Seconds{0.5f}; } }
//   StartCoroutine(Blink());
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace carcity {

enum class WaitKind { None, NextFrame, Seconds, RealSeconds, FixedStep, EndOfFrame, Until, Done };

struct NextFrame {};
struct Seconds { float t; };
struct RealSeconds { float t; };
struct FixedStep {};
struct EndOfFrame {};
// Resumes in the first frame (after Update) in which the predicate holds.
// GCC 12 copies the temporaries of a co_await expression bitwise and destroys both copies, so
// nothing that appears in one may own anything: the predicate lives on the heap behind a plain
// pointer that the awaiting routine takes over (a WaitUntil that is never awaited leaks it). For
// the same reason an inline predicate should capture only references, pointers and plain values;
// pass a named one otherwise.
struct WaitUntil {
  template <class F>
    requires(!std::is_same_v<std::decay_t<F>, WaitUntil>)
  explicit WaitUntil(F&& f) : pred(new std::function<bool()>(std::forward<F>(f))) {}
  std::function<bool()>* pred;
};

class Routine {
 public:
  struct promise_type {
    WaitKind kind = WaitKind::None;
    float amount = 0;  // seconds for Seconds/RealSeconds; set when suspended
    std::function<bool()> until;
    std::exception_ptr error;

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept {
      kind = WaitKind::Done;
      return {};
    }
    void return_void() {}
    void unhandled_exception() {
      error = std::current_exception();
      kind = WaitKind::Done;
    }

    // Trivially destructible on purpose (see WaitUntil).
    struct Awaiter {
      promise_type* p;
      WaitKind kind;
      float amount;
      bool await_ready() const noexcept { return false; }
      void await_suspend(std::coroutine_handle<>) noexcept {
        p->kind = kind;
        p->amount = amount;
        if (kind != WaitKind::Until) p->until = nullptr;
      }
      void await_resume() const noexcept {}
    };
    Awaiter await_transform(NextFrame) { return {this, WaitKind::NextFrame, 0}; }
    Awaiter await_transform(Seconds s) { return {this, WaitKind::Seconds, s.t}; }
    Awaiter await_transform(RealSeconds s) { return {this, WaitKind::RealSeconds, s.t}; }
    Awaiter await_transform(FixedStep) { return {this, WaitKind::FixedStep, 0}; }
    Awaiter await_transform(EndOfFrame) { return {this, WaitKind::EndOfFrame, 0}; }
    Awaiter await_transform(WaitUntil w) {
      std::unique_ptr<std::function<bool()>> owned(w.pred);
      until = owned ? std::move(*owned) : std::function<bool()>();
      return {this, WaitKind::Until, 0};
    }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }
  Handle release() { return std::exchange(h_, {}); }

 private:
  Handle h_;
};

// What StartCoroutine gives back, to stop that one routine later.
struct RoutineId {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

}  // namespace carcity
