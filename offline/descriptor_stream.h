// Reading raw PCM from a file descriptor (standard input, a child's pipe)
// as a stream's producer.
#pragma once
#include <cstddef>
#include <cstdint>

#include "audio_source.h"

// What a descriptor's reads have met: kept for the producer's end.
struct DescriptorReads {
    int fd = -1;
    int error = 0;  // errno of a failed read, 0 when none failed
};

// One blocking read: retried when a signal interrupts it, unless it is the
// stop signal; 0 at the end, on a failure (kept in reads.error) and on stop.
size_t ReadDescriptor(DescriptorReads& reads, uint8_t* buffer, size_t count);

// Standard input (or another descriptor we do not own) as a producer: a
// failed read is its error.
StreamProducer DescriptorProducer(int fd);
