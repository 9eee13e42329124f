// The sample resource module: no code of its own, only the resources zedq_add_resources embeds.
#include <windows.h>

extern "C" __attribute__((visibility("default"))) BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
