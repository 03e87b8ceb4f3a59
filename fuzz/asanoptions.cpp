// The libFuzzer binaries' AddressSanitizer defaults (ASAN_OPTIONS overrides
// them).
// A target frees many small blocks per input (the receive path one or more
// per byte, the server per request and socket event). AddressSanitizer keeps
// freed blocks in quarantine, up to 256 MB of them by default, and a small
// block costs several times its size there: fuzz_receive grew to 649 MB in
// 2 minutes, fuzz_server to 305 MB. 16 MB still holds the blocks of many
// inputs, so a use after free within one input is caught as before.
extern "C" const char* __asan_default_options() {
  return "quarantine_size_mb=16";
}
