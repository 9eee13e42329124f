// A module without exports, copied into a test folder under the name ZEDQ_PRC.DLL: the module
// instance that the start-up code is handed in tests that call it directly, so that it finds its
// partners beside it.
extern "C" {
int zedq_prc_anchor_marker = 0;
}
