/*
 * Wraps a descriptor as a StreamProducer: its read and ended functions share one DescriptorReads,
 * so an errno met while reading is still there when the end is explained.
 */
#include "descriptor_stream.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "child_process.h"

size_t ReadDescriptor(DescriptorReads& reads, uint8_t* buffer, size_t count) {
    while (true) {
        const ssize_t n = read(reads.fd, buffer, count);
        if (n >= 0) return static_cast<size_t>(n);
        if (errno == EINTR && !StopSignal) continue;
        // An interruption by the stop signal is not recorded, so it passes for a plain end of
        // input.
        if (errno != EINTR) reads.error = errno;
        return 0;
    }
}

StreamProducer DescriptorProducer(int fd) {
    std::shared_ptr<DescriptorReads> reads(new DescriptorReads);
    reads->fd = fd;
    StreamProducer producer;
    producer.read = [reads](uint8_t* buffer, size_t count) {
        return ReadDescriptor(*reads, buffer, count);
    };
    producer.ended = [reads]() -> std::string {
        return reads->error ? std::strerror(reads->error) : std::string();
    };
    return producer;
}
