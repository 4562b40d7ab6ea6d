// The length of one channel's block of audio bytes the player hands over
// per render call: spectrum, waveform and the peak levels made from them.
#pragma once

enum { AUDIO_BLOCK_LENGTH = 576, AUDIO_BLOCK_CHANNELS = 2 };
