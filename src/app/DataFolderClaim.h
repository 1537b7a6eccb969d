#pragma once
#include <string>

namespace lexigrid {

// The start-up step of the commands that run the game (play, ui-gallery): warns when the data folder
// cannot keep what the game writes (progress, log, crash reports), then takes the folder's exclusive
// lock for the rest of the run, and tidies the folder (DataFolderFiles::TidyAtStart). A second game on the same folder is told so and exits: two games writing
// one folder would overwrite each other's progress.
// Returns 0 to go on, else the exit status (the message is printed, prefixed with "lexigrid COMMAND: ").
int ClaimDataFolder(const std::string& command);

}  // namespace lexigrid
