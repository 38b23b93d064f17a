// What a run takes from the game: the values a game starts from, and a check of how it ended.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class c_MyApp;

using RunStartValues = std::vector<std::pair<std::string, std::string>>;

// The values, beyond the saved state and the station, that play reads from before it began: the input
// latches and pointer, the control scheme, the frame counter the spawners keep time by, blood still on
// the floor from the last game (it draws random numbers as it dries), the keys held, and so on.
RunStartValues CaptureRunStart(const c_MyApp& app);
// Sets the captured values again; false with the reason for a name it does not know or an index out of
// range. Arrays named in the values are cleared first, so only their non-zero elements need be listed.
bool ApplyRunStart(c_MyApp& app, const RunStartValues& values, std::string& error);
// A hash of how play went: the player, score, outcome and random generator after every update of the
// run, and at its end also the objects, lit regions, blood and the station's records. Equal for a run
// and its replay; a changed input that changes play anywhere changes it.
class RunCheck {
  public:
    // After every update of the run.
    void Update(const c_MyApp& app);
    // After the last update.
    uint64_t Final(const c_MyApp& app) const;

  private:
    uint64_t hash_ = 0xcbf29ce484222325ull;
};
