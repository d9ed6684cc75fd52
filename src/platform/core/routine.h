#pragma once
// Routines: C++20 coroutines owned by a component and resumed by the World between frames.
//   Routine Blink() { while (true) { Toggle(); co_await Seconds{0.5f}; } }
//   StartCoroutine(Blink());
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace carcity {

enum class WaitKind { None, NextFrame, Seconds, RealSeconds, FixedStep, EndOfFrame, Until, Done };

struct NextFrame {};
struct Seconds { float t; };
struct RealSeconds { float t; };
struct FixedStep {};
struct EndOfFrame {};
// Resumes in the first frame (after Update) in which the predicate holds.
struct WaitUntil { std::function<bool()> pred; };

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

    struct Awaiter {
      promise_type* p;
      WaitKind kind;
      float amount;
      std::function<bool()> until;
      bool await_ready() const noexcept { return false; }
      void await_suspend(std::coroutine_handle<>) noexcept {
        p->kind = kind;
        p->amount = amount;
        p->until = std::move(until);
      }
      void await_resume() const noexcept {}
    };
    Awaiter await_transform(NextFrame) { return {this, WaitKind::NextFrame, 0, {}}; }
    Awaiter await_transform(Seconds s) { return {this, WaitKind::Seconds, s.t, {}}; }
    Awaiter await_transform(RealSeconds s) { return {this, WaitKind::RealSeconds, s.t, {}}; }
    Awaiter await_transform(FixedStep) { return {this, WaitKind::FixedStep, 0, {}}; }
    Awaiter await_transform(EndOfFrame) { return {this, WaitKind::EndOfFrame, 0, {}}; }
    Awaiter await_transform(WaitUntil w) { return {this, WaitKind::Until, 0, std::move(w.pred)}; }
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
