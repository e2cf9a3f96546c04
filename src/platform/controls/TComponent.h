#pragma once

#include <string>

#include "TObject.h"

// Something with a name that an owner keeps: a form, a control, the application.
class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* Owner) : owner_(Owner) {}

  TComponent* Owner() const { return owner_; }
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

 private:
  TComponent* owner_;
  std::string name_;
};
