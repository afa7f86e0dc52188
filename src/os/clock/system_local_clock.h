#pragma once

#include "engine/services/local_clock.h"

namespace peekshot::os {

// The system's clock, in the local time zone.
class SystemLocalClock final : public engine::LocalClock {
 public:
  engine::LocalTime now() const override;
};

}  // namespace peekshot::os
