// The learned evaluation of the Strong profile: the network's layers, its file format, and
// the accumulators that follow the search ply by ply (the state lives in eval/state.h).
#pragma once

// Loading
// Loads the network file at path; "<internal>" or an empty path is the built-in network.
// False, with one line, when the file is missing, short, damaged or of other sizes; the
// network in use then stays.
bool loadNetworkFile(const char* path);
