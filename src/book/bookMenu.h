// The interactive book menu: statistics, look-up, creation, pruning, PGN check, probe timing.
#pragma once

void bookMenu();
