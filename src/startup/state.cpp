#include "startup/state.h"

char iniFileName[FILE_NAME_SIZE] = "quonx.ini";
int memorySize = 0;
char programPath[FILE_NAME_SIZE] = "";
FILE* gameLog = nullptr;
char commandBuffer[COMMAND_BUFFER_SIZE];
int commandLength = 0;
