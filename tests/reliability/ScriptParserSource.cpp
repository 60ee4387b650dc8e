// The script parser is built into the game executable, not into a library the
// tests link; the replay of its fuzz inputs compiles it in here.
#include "app/Script.cpp"
