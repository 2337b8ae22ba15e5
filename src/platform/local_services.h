// The games service and the ads where there is no network layer (a desktop, a browser): the
// service is never available and never signed in, and every call is ignored.
#pragma once

#include <string>

#include "platform/platform.h"

namespace cubi {

class LocalGames : public GamesService {
 public:
  bool available() override { return false; }
  bool signed_in() override { return false; }
  void sign_in() override {}
  void sign_out() override {}
  void post_score(const std::string&, double) override {}
  void post_achievement(const std::string&, double) override {}
  void show_leaderboards() override {}
  void show_achievements() override {}
};

// No banners.
class LocalAds : public Ads {
 public:
  void init(const std::string&) override {}
  void banner(double, double) override {}
};

}  // namespace cubi
