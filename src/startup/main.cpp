// Placeholder until this part of the engine is written; replaced by its owner.
int main() { return 0; }
