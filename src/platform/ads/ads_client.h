#pragma once

#include <functional>

namespace peekshot::platform {

// A mobile advertising client: banner, interstitial and rewarded ads. Its events may be
// raised on threads of its own; implementations hand them to the main thread before any
// handler runs.
class AdsClient {
 public:
  virtual ~AdsClient() = default;
  // Initialises once; `done` runs on the main thread when the client is ready.
  virtual void initialize(std::function<void()> done) = 0;
  // False when no ad can ever load (the null client, ads switched off).
  virtual bool enabled() const = 0;
};

// Never loads an ad; initialising completes at once.
class NullAdsClient : public AdsClient {
 public:
  void initialize(std::function<void()> done) override {
    if (done) done();
  }
  bool enabled() const override { return false; }
};

}  // namespace peekshot::platform
