#pragma once
// Ref<T>: a checked weak handle to an engine object. It reads empty once its target is destroyed,
// and dereferencing an empty Ref throws NullReference, which ends the current callback only.
#include <cstdint>
#include <stdexcept>
#include <string>

namespace carcity {

class NullReference : public std::runtime_error {
 public:
  explicit NullReference(const std::string& what) : std::runtime_error(what) {}
};

// Shared between an object and the Refs to it. Single-threaded: a World runs on one thread.
struct Anchor {
  uint32_t refs = 1;  // the object itself holds one
  bool alive = true;
};

class AnchorHandle {
 public:
  AnchorHandle() = default;
  explicit AnchorHandle(Anchor* a) : a_(a) { if (a_) ++a_->refs; }
  AnchorHandle(const AnchorHandle& o) : a_(o.a_) { if (a_) ++a_->refs; }
  AnchorHandle(AnchorHandle&& o) noexcept : a_(o.a_) { o.a_ = nullptr; }
  AnchorHandle& operator=(AnchorHandle o) noexcept { std::swap(a_, o.a_); return *this; }
  ~AnchorHandle() { Release(); }
  bool alive() const { return a_ && a_->alive; }
  void Release() {
    if (a_ && --a_->refs == 0) delete a_;
    a_ = nullptr;
  }

 private:
  Anchor* a_ = nullptr;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p), anchor_(p ? p->anchor() : nullptr) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : Ref(o.get()) {}

  T* get() const { return anchor_.alive() ? ptr_ : nullptr; }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const { return &operator*(); }
  T& operator*() const {
    T* p = get();
    if (!p) throw NullReference("a reference is not set or its object was destroyed");
    return *p;
  }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

 private:
  T* ptr_ = nullptr;
  AnchorHandle anchor_;
};

}  // namespace carcity
