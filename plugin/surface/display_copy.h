// The copy of a finished frame into locked display memory.
#pragma once
#include <cstdint>

// Copies height rows of width pixels from a packed frame (rows width apart)
// to target, whose rows are targetPitch pixels apart; the rest of each
// target row is left alone. With swapRedBlue the red and blue bytes of
// every pixel trade places, for displays that keep blue in bits 16-23.
void CopyFrameToDisplay(uint32_t* target, int32_t targetPitch, const uint32_t* frame,
                        int32_t width, int32_t height, bool swapRedBlue);
