// The interactive position setup dialogue ("setup").
#pragma once

void setupMode();
