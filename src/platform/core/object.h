#pragma once
// Base of everything a scene holds: a name and a liveness anchor for Ref<T>.
#include <string>

#include "platform/core/ref.h"

namespace carcity {

class Object {
 public:
  Object() : anchor_(new Anchor) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() {
    anchor_->alive = false;
    if (--anchor_->refs == 0) delete anchor_;
  }
  Anchor* anchor() const { return anchor_; }

 private:
  Anchor* anchor_;
};

}  // namespace carcity
