#pragma once
// A zip archive held in memory, read over zlib's inflate: the central directory (zip64 too),
// then one entry at a time as a stream of its decompressed bytes. Nothing the archive claims is
// trusted: names, sizes and offsets are checked against the bytes there are, and an entry that
// gives more or less than its directory says, or another checksum, fails.
#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <memory>

namespace xlsx::detail {

struct ZipEntry {
    QString name;
    std::uint16_t flags = 0;
    std::uint16_t method = 0;  // 0 stored, 8 deflated; others are refused when read
    std::uint32_t crc = 0;
    std::int64_t compressedSize = 0;
    std::int64_t size = 0;
    std::int64_t localOffset = 0;
};

class ZipArchive {
public:
    // maxEntries bounds what a forged directory can make this hold.
    ZipArchive(const QByteArray& bytes, int maxEntries);

    enum class State { Ok, NotAZip, TooManyEntries };
    State state() const { return state_; }
    const QList<ZipEntry>& entries() const { return entries_; }
    const QByteArray& bytes() const { return bytes_; }

private:
    bool readDirectory(int maxEntries);

    QByteArray bytes_;
    QList<ZipEntry> entries_;
    State state_ = State::NotAZip;
};

// The decompressed bytes of one entry, in pieces.
class ZipReader {
public:
    ZipReader(const ZipArchive& archive, const ZipEntry& entry);
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // False when the entry's data cannot be found or its method is not one this reads.
    bool ok() const { return !failed_; }
    // Up to max more bytes; empty at the end or on a failure (see failed()).
    QByteArray read(qint64 max);
    bool atEnd() const { return done_; }
    // Damaged data, a size or checksum other than the directory's, or an unknown method.
    bool failed() const { return failed_; }

private:
    struct Inflater;
    bool finish();

    const ZipEntry entry_;
    const char* data_ = nullptr;  // the compressed bytes, inside the archive's
    std::int64_t consumed_ = 0;   // of the compressed bytes (stored entries)
    std::int64_t produced_ = 0;
    std::uint32_t crc_ = 0;
    std::unique_ptr<Inflater> inflater_;
    bool done_ = false;
    bool failed_ = false;
};

}  // namespace xlsx::detail
