// The library is linked apart from the program's core, so it compiles the
// portable pieces it uses itself.
#include "text/sjis.cpp"
#include "hook/hook_match.cpp"
