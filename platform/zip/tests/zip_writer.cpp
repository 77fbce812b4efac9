/*
 * Builds zip archive bytes in memory for tests. For each entry it writes a local header, the name,
 * the data (raw deflate via zlib for method 8, the bytes as given for any other method) and an
 * optional data descriptor. Central directory records are collected in a separate string and
 * appended after all entries, followed by the end record and the comment. Offsets are measured
 * from the end of the optional prefix, no extra fields are written, and sizes and counts are
 * truncated to their 16- or 32-bit fields.
 */
#include "zip_writer.h"

#include <zlib.h>

#include <stdexcept>

namespace ziptest {

namespace {

// Little-endian, as every zip field is. Put32 writes the low half first.
void Put16(std::string& s, std::uint32_t v) {
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}
void Put32(std::string& s, std::uint32_t v) {
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}

std::string Deflate(const std::string& in) {
    z_stream zs{};
    // Window bits -15 ask zlib for a raw deflate stream without its own header or checksum, which
    // is the form zip method 8 stores.
    if (deflateInit2(&zs, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    // A buffer of deflateBound's size lets a single Z_FINISH call finish the stream. Empty input
    // still yields a short valid stream.
    std::string out(deflateBound(&zs, uLong(in.size())) + 16, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    zs.avail_in = uInt(in.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(out.size());
    int rc = deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    if (rc != Z_STREAM_END) throw std::runtime_error("deflate");
    return out;
}

}  // namespace

std::string BuildZip(const std::vector<WriterEntry>& entries, const std::string& comment,
                     const std::string& prefix) {
    std::string out = prefix, central;
    for (const WriterEntry& e : entries) {
        std::string packed = e.method == 8 ? Deflate(e.data) : e.data;
        // The CRC covers the uncompressed data, as the reader checks it after inflating.
        std::uint32_t crc = std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(e.data.data()),
                                                uInt(e.data.size())));
        // Flips bits in the one value written to both the local header (or descriptor) and the
        // central record, so the two copies still agree.
        if (e.badCrc) crc ^= 0x5A5A5A5A;
        std::uint16_t flags = e.extraFlags;
        if (e.dataDescriptor) flags |= 0x0008;
        if (e.utf8) flags |= 0x0800;
        // Measured from the end of the prefix, so a prefix shifts every real position by its
        // length.
        std::uint32_t offset = std::uint32_t(out.size() - prefix.size());
        // DOS time packs hour << 11 and minute << 5 with zero seconds. DOS date packs years since
        // 1980 << 9, month << 5 and day.
        const std::uint16_t dosTime = (10 << 11) | (30 << 5), dosDate = ((2020 - 1980) << 9) | (5 << 5) | 17;

        Put32(out, 0x04034b50);
        Put16(out, 20);
        Put16(out, flags);
        Put16(out, std::uint16_t(e.method));
        Put16(out, dosTime);
        Put16(out, dosDate);
        // With a descriptor, the local CRC and sizes are zero and the real values follow the data.
        Put32(out, e.dataDescriptor ? 0 : crc);
        Put32(out, e.dataDescriptor ? 0 : std::uint32_t(packed.size()));
        Put32(out, e.dataDescriptor ? 0 : std::uint32_t(e.data.size()));
        Put16(out, std::uint16_t(e.name.size()));
        Put16(out, 0);
        out += e.name;
        out += packed;
        if (e.dataDescriptor) {
            Put32(out, 0x08074b50);
            Put32(out, crc);
            Put32(out, std::uint32_t(packed.size()));
            Put32(out, std::uint32_t(e.data.size()));
        }

        Put32(central, 0x02014b50);
        Put16(central, 20);  // made by MS-DOS
        Put16(central, 20);
        Put16(central, flags);
        Put16(central, std::uint16_t(e.method));
        Put16(central, dosTime);
        Put16(central, dosDate);
        Put32(central, crc);
        Put32(central, std::uint32_t(packed.size()));
        Put32(central, std::uint32_t(e.data.size()));
        Put16(central, std::uint16_t(e.name.size()));
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, 0);
        // With a DOS host, the low byte holds DOS attributes such as FILE_ATTRIBUTE_DIRECTORY.
        Put32(central, e.externalAttributes);
        Put32(central, offset);
        central += e.name;
    }
    std::uint32_t cdOffset = std::uint32_t(out.size() - prefix.size());
    out += central;
    Put32(out, 0x06054b50);
    // Disk numbers are zero, and both entry counts are the same because the archive is never
    // split.
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, std::uint16_t(entries.size()));
    Put16(out, std::uint16_t(entries.size()));
    Put32(out, std::uint32_t(central.size()));
    Put32(out, cdOffset);
    Put16(out, std::uint16_t(comment.size()));
    out += comment;
    return out;
}

}  // namespace ziptest
