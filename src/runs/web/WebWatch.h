// Watching a run file on the page's canvas, as `vexmoor --watch` does in its window.
#pragma once

#include <string>

// Reads the run, starts the game on the replay host at the run's size and plays it from the browser's
// frames at its own speed with sound. Keys: Space or P pause, Right or . one update (paused), 1, 2, 4 the
// speed, Escape or Q stop. When the run has ended or is stopped the page gets the game's digest. Returns
// 0 once started, 2 when the run cannot be read or played (the page says why).
int WebWatchStart(const std::string& path, int canvasWidth, int canvasHeight);
