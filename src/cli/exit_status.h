// The program's exit statuses: 0 when a run did all it was asked, 1 when it failed.
#pragma once

constexpr int EXIT_DONE = 0;
constexpr int EXIT_FAILED = 1;
