/*
 * Keeps the player's experience record and works out rank and progress from a total. SetRankAndExp
 * stores a record and pushes it to subscribers, while RegisterCallback replays the stored one to
 * those who come later. GenerateExpData is pure arithmetic on a total and a level base; it neither
 * stores nor announces its result, so a caller passes that on to SetRankAndExp itself.
 */
#include "backend/PlayerRankAndExp.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "backend/PlayFabTitleManager.h"

void PlayerRankAndExp::SetRankAndExp(ExpData expData) {
  *Exp = expData;
  *m_Initialized = true;
  // Record and flag are stored before this call, so a listener that reads Exp sees the new values.
  OnPlayerRankAndExpUpdate->Invoke(*Exp);
}

int PlayerRankAndExp::RegisterCallback(std::function<void(ExpData)> callback) {
  // 0 is the token of an empty callback: nothing was subscribed.
  if (!callback) return 0;
  if (*m_Initialized) callback(*Exp);
  return OnPlayerRankAndExpUpdate->Subscribe(std::move(callback));
}

void PlayerRankAndExp::UnregisterCallback(int token) { OnPlayerRankAndExpUpdate->Unsubscribe(token); }

std::int64_t PlayerRankAndExp::LevelBase() {
  const engine::Ref<PlayFabTitleManager> title = PlayFabTitleManager::Instance();
  // Until title data has arrived, ranks are computed with the default base, so the same total may
  // give another rank afterwards.
  if (!title || !*title->primaryTitleData) return kDefaultLevelBase;
  const auto& data = **title->primaryTitleData;
  auto it = data.find("exp_level_base");
  if (it == data.end()) return kDefaultLevelBase;
  const std::string& text = it->second;
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be one positive number: "150" is taken, while "150x", "1.5", " 150" and an
  // overflowing value fall back to the default.
  if (ec != std::errc() || end != text.data() + text.size() || value <= 0) return kDefaultLevelBase;
  return value;
}

ExpData PlayerRankAndExp::GenerateExpData(std::int64_t totalExp) { return GenerateExpData(totalExp, LevelBase()); }

ExpData PlayerRankAndExp::GenerateExpData(std::int64_t totalExp, std::int64_t levelBase) {
  const std::int64_t base = levelBase > 0 ? levelBase : kDefaultLevelBase;
  // Rank n starts at base x n(n-1)/2. Jump close to the answer first, so that a large total with a small base
  // takes a few steps rather than billions.
  std::int64_t rank = 1;
  // A total of 0 or less skips the jump and stays in rank 1, with the total itself as current
  // experience.
  std::int64_t remaining = totalExp;
  if (totalExp > 0) {
    const long double units = static_cast<long double>(totalExp) / static_cast<long double>(base);
    // Solves base x n(n-1)/2 <= total for n. With total 350 and base 100, units is 3.5 and the
    // root gives 3.19, so the guess is 3; rank 3 starts at 300, leaving 50 of the 300 it needs.
    std::int64_t guess = static_cast<std::int64_t>(std::floor((1.0L + std::sqrt(1.0L + 8.0L * units)) / 2.0L));
    // Floating-point rounding can put the guess too high, so it steps down until the rank's start
    // fits. If it reaches 1, the initial values already hold.
    for (; guess > 1; --guess) {
      // The product is taken in 128 bits because before the halving it can exceed 64 bits even
      // when the start itself fits.
      const __int128 start = static_cast<__int128>(base) * guess * (guess - 1) / 2;
      if (start <= totalExp) {
        rank = guess;
        remaining = static_cast<std::int64_t>(totalExp - start);
        break;
      }
    }
  }
  // Saturates instead of overflowing; the loop below treats the maximum as a rank that never
  // fills.
  std::int64_t need = rank > std::numeric_limits<std::int64_t>::max() / base ? std::numeric_limits<std::int64_t>::max()
                                                                             : rank * base;
  // Makes up for a guess that came out too low, and leaves remaining below need unless need is
  // saturated.
  while (remaining >= need && need < std::numeric_limits<std::int64_t>::max()) {
    remaining -= need;
    ++rank;
    need = rank > std::numeric_limits<std::int64_t>::max() / base ? std::numeric_limits<std::int64_t>::max()
                                                                  : rank * base;
  }
  ExpData out;
  out.totalExp = totalExp;
  out.currentExp = remaining;
  out.nextRankExp = need;
  out.rank = rank;
  return out;
}
