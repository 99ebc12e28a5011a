/*
 * Runs the PCX info reader and decoder through the shared fuzz body.
 */
#include "tests/imaging/fuzz_decoder.h"

KOVANTA_DECODER_FUZZ_TARGET(PcxInfo, PcxDecode)
