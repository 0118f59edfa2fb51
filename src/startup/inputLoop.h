// The console input loop: board and prompt, then one line collected into commandBuffer.
#pragma once

// Entered once after start-up; returns at the end of standard input after printing "quit".
void inputLoop();
