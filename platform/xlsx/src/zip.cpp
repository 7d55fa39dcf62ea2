/*
 * Finds the entries of a zip archive held in memory and unpacks them one at a time. ZipArchive
 * locates the end record, turns to the zip64 record when a field is at its maximum, and builds its
 * list from the central directory. ZipReader then reaches an entry's data through the local header
 * and hands the bytes out in pieces, copied or inflated. Each read advances the counts and a
 * running CRC, which finish compares with the directory's when the data ends. A failure lasts:
 * later reads give nothing. The reader points into the archive's bytes, so these must outlive it.
 */
#include "zip.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace xlsx::detail {

namespace {

constexpr std::uint32_t kEndOfDirectory = 0x06054b50;
constexpr std::uint32_t kZip64Locator = 0x07064b50;
constexpr std::uint32_t kZip64End = 0x06064b50;
constexpr std::uint32_t kDirectoryEntry = 0x02014b50;
constexpr std::uint32_t kLocalHeader = 0x04034b50;
constexpr std::uint16_t kZip64Extra = 0x0001;
constexpr std::uint16_t kEncrypted = 0x0001;

// Little-endian fields at an offset the caller has checked.
class Bytes {
public:
    explicit Bytes(const QByteArray& b) : p_(reinterpret_cast<const unsigned char*>(b.constData())), n_(b.size()) {}
    std::int64_t size() const { return n_; }
    // Compares len with what remains instead of adding it to at, so a huge value can't overflow
    // the sum.
    bool has(std::int64_t at, std::int64_t len) const { return at >= 0 && len >= 0 && at <= n_ && len <= n_ - at; }
    std::uint16_t u16(std::int64_t at) const { return std::uint16_t(p_[at] | p_[at + 1] << 8); }
    std::uint32_t u32(std::int64_t at) const { return std::uint32_t(u16(at)) | std::uint32_t(u16(at + 2)) << 16; }
    std::uint64_t u64(std::int64_t at) const { return std::uint64_t(u32(at)) | std::uint64_t(u32(at + 4)) << 32; }
    const char* at(std::int64_t i) const { return reinterpret_cast<const char*>(p_ + i); }

private:
    const unsigned char* p_;
    std::int64_t n_;
};

// Offsets and sizes a zip64 record gives are 64-bit; past this nothing fits in memory anyway.
bool plausible(std::uint64_t v) { return v <= std::uint64_t(LLONG_MAX / 2); }

}  // namespace

ZipArchive::ZipArchive(const QByteArray& bytes, int maxEntries) : bytes_(bytes) {
    if (readDirectory(maxEntries)) state_ = State::Ok;
}

bool ZipArchive::readDirectory(int maxEntries) {
    const Bytes b(bytes_);
    // The end record sits in the last 22 bytes plus a comment of at most 65,535.
    std::int64_t end = -1;
    for (std::int64_t i = b.size() - 22; i >= 0 && i >= b.size() - 22 - 65535; --i) {
        // The comment length has to fit in the file, which rules out a chance match of the
        // signature whose length would run past the end.
        if (b.u32(i) == kEndOfDirectory && i + 22 + b.u16(i + 20) <= b.size()) {
            end = i;
            break;
        }
    }
    if (end < 0) return false;
    // One disk only: a split archive is not a workbook file.
    if (b.u16(end + 4) != 0 || b.u16(end + 6) != 0) return false;
    std::uint64_t count = b.u16(end + 10);
    std::uint64_t dirSize = b.u32(end + 12);
    std::uint64_t dirOffset = b.u32(end + 16);
    // A field at its maximum means the real value is in the zip64 end record, found through a
    // locator in the 20 bytes just before this record.
    if (count == 0xFFFF || dirSize == 0xFFFFFFFF || dirOffset == 0xFFFFFFFF) {
        const std::int64_t loc = end - 20;
        if (!b.has(loc, 20) || b.u32(loc) != kZip64Locator) return false;
        const std::uint64_t at = b.u64(loc + 8);
        if (!plausible(at) || !b.has(std::int64_t(at), 56) || b.u32(std::int64_t(at)) != kZip64End) return false;
        count = b.u64(std::int64_t(at) + 32);
        dirSize = b.u64(std::int64_t(at) + 40);
        dirOffset = b.u64(std::int64_t(at) + 48);
    }
    if (!plausible(dirSize) || !plausible(dirOffset) || !b.has(std::int64_t(dirOffset), std::int64_t(dirSize)))
        return false;
    // Comes before reserve, which would otherwise allocate for whatever count the file states.
    // This is the one failure that changes state_; the others leave it at NotAZip.
    if (count > std::uint64_t(maxEntries)) {
        state_ = State::TooManyEntries;
        return false;
    }

    std::int64_t p = std::int64_t(dirOffset);
    const std::int64_t dirEnd = p + std::int64_t(dirSize);
    entries_.reserve(qsizetype(count));
    for (std::uint64_t i = 0; i < count; ++i) {
        if (p + 46 > dirEnd || b.u32(p) != kDirectoryEntry) return false;
        ZipEntry e;
        e.flags = b.u16(p + 8);
        e.method = b.u16(p + 10);
        e.crc = b.u32(p + 16);
        std::uint64_t compressed = b.u32(p + 20);
        std::uint64_t size = b.u32(p + 24);
        const int nameLen = b.u16(p + 28);
        const int extraLen = b.u16(p + 30);
        const int commentLen = b.u16(p + 32);
        std::uint64_t offset = b.u32(p + 42);
        // Covers the name, extra field and comment together, so the reads below can't run past the
        // directory's end.
        if (p + 46 + nameLen + extraLen + commentLen > dirEnd) return false;
        e.name = QString::fromUtf8(b.at(p + 46), nameLen);
        // The zip64 extra field holds, in this order, whichever of the three did not fit.
        for (std::int64_t x = p + 46 + nameLen, xEnd = x + extraLen; x + 4 <= xEnd;) {
            const std::uint16_t id = b.u16(x);
            const std::int64_t len = b.u16(x + 2);
            if (x + 4 + len > xEnd) break;
            if (id == kZip64Extra) {
                std::int64_t q = x + 4;
                const std::int64_t qEnd = q + len;
                // Takes 8 bytes only for a field at its maximum: with size and offset at
                // 0xFFFFFFFF and compressed at 500, the first 8 bytes are the size and the next 8
                // the offset. The calls must keep their order.
                auto take = [&](std::uint64_t& v) {
                    if (v != 0xFFFFFFFF) return;
                    if (q + 8 > qEnd) return;
                    v = b.u64(q);
                    q += 8;
                };
                take(size);
                take(compressed);
                take(offset);
            }
            x += 4 + len;
        }
        if (!plausible(compressed) || !plausible(size) || !plausible(offset)) return false;
        e.compressedSize = std::int64_t(compressed);
        e.size = std::int64_t(size);
        e.localOffset = std::int64_t(offset);
        entries_.push_back(std::move(e));
        p += 46 + nameLen + extraLen + commentLen;
    }
    return true;
}

// open is set only once inflateInit2 has succeeded, so inflateEnd isn't run on a stream that was
// never set up.
struct ZipReader::Inflater {
    z_stream z{};
    bool open = false;
    ~Inflater() {
        if (open) inflateEnd(&z);
    }
};

ZipReader::ZipReader(const ZipArchive& archive, const ZipEntry& entry) : entry_(entry) {
    const Bytes b(archive.bytes());
    const std::int64_t at = entry.localOffset;
    if ((entry.flags & kEncrypted) || (entry.method != 0 && entry.method != 8) || !b.has(at, 30) ||
        b.u32(at) != kLocalHeader) {
        failed_ = true;
        return;
    }
    // The local header's own name and extra field lengths; its sizes may be left for a
    // descriptor after the data, so the directory's are the ones used.
    const std::int64_t start = at + 30 + b.u16(at + 26) + b.u16(at + 28);
    if (!b.has(start, entry.compressedSize)) {
        failed_ = true;
        return;
    }
    data_ = b.at(start);
    if (entry.method == 8) {
        inflater_ = std::make_unique<Inflater>();
        // Negative window bits mean raw deflate, without the zlib header and trailer, which is how
        // zip stores it.
        if (inflateInit2(&inflater_->z, -MAX_WBITS) != Z_OK) {
            failed_ = true;
            return;
        }
        inflater_->open = true;
        // Set once: inflate moves next_in along by itself, and read just renews avail_in.
        inflater_->z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data_));
    }
    crc_ = std::uint32_t(crc32(0, nullptr, 0));
}

ZipReader::~ZipReader() = default;

// Runs once the data has ended. A mismatch makes read hold back the last piece, but earlier ones
// are already with the caller, who has to check failed() before relying on them.
bool ZipReader::finish() {
    done_ = true;
    if (produced_ != entry_.size || crc_ != entry_.crc) failed_ = true;
    return !failed_;
}

QByteArray ZipReader::read(qint64 max) {
    if (failed_ || done_ || max <= 0) return {};
    QByteArray out;
    if (!inflater_) {
        const std::int64_t n = std::min<std::int64_t>(max, entry_.compressedSize - consumed_);
        out = QByteArray(data_ + consumed_, qsizetype(n));
        consumed_ += n;
        produced_ += n;
        crc_ = std::uint32_t(crc32(crc_, reinterpret_cast<const Bytef*>(out.constData()), uInt(out.size())));
        if (consumed_ == entry_.compressedSize && !finish()) return {};
        return out;
    }
    // Never more than the directory says: a stream that goes on past it is damaged or forged.
    const std::int64_t room = std::min<std::int64_t>(max, entry_.size - produced_ + 1);
    // The extra byte in room shows an overrun: with size 100 and all 100 produced, room is 1, and
    // a stream that fills it makes 101. It also leaves output space for inflate to reach the
    // stream's end.
    out.resize(qsizetype(room));
    z_stream& z = inflater_->z;
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    bool ended = false;
    while (z.avail_out > 0) {
        const std::int64_t left = entry_.compressedSize - consumed_;
        const uInt feed = uInt(std::min<std::int64_t>(left, UINT_MAX));
        z.avail_in = feed;
        const int r = inflate(&z, Z_NO_FLUSH);
        consumed_ += feed - z.avail_in;
        if (r == Z_STREAM_END) {
            ended = true;
            break;
        }
        // Input used up before the stream's end: cut off.
        if (r == Z_BUF_ERROR && consumed_ == entry_.compressedSize) {
            failed_ = true;
            return {};
        }
        // Z_BUF_ERROR with input left isn't fatal: the loop feeds the next part, needed because
        // avail_in holds at most UINT_MAX bytes.
        if (r != Z_OK && r != Z_BUF_ERROR) {
            failed_ = true;
            return {};
        }
    }
    out.resize(out.size() - qsizetype(z.avail_out));
    produced_ += out.size();
    crc_ = std::uint32_t(crc32(crc_, reinterpret_cast<const Bytef*>(out.constData()), uInt(out.size())));
    if (produced_ > entry_.size) {
        failed_ = true;
        return {};
    }
    if (ended && !finish()) return {};
    return out;
}

}  // namespace xlsx::detail
