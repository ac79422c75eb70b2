#include "book/book.h"

#include <climits>
#include <cstdlib>

#include "book/polyglot_key.h"
#include "core/input_file.h"

namespace {

// The index is widened to off_t before the multiplication, so that large offsets are not computed
// in 32 bits. The entry is written only once all 16 bytes have been read; a short record leaves it
// unchanged.
bool read_record(FILE* file, int64_t index, BookEntry* out) {
    if (index < 0 || fseeko(file, off_t(index) * BOOK_RECORD_SIZE, SEEK_SET) != 0) return false;
    uint64_t key, move, weight, learn;
    if (!read_big_endian(file, 8, &key) || !read_big_endian(file, 2, &move) || !read_big_endian(file, 2, &weight) ||
        !read_big_endian(file, 4, &learn))
        return false;
    *out = BookEntry{key, uint16_t(move), uint16_t(weight), uint32_t(learn)};
    return true;
}

// Whole records in the file; bytes after the last whole record do not count. Indices are 32-bit, so a file
// beyond that many records is read as far as they reach.
int64_t record_count(FILE* file) {
    if (fseeko(file, 0, SEEK_END) != 0) return 0;
    const off_t size = ftello(file);
    // Also catches the -1 that ftello returns on failure. A file of 40 bytes gives 40 / 16 = 2
    // records.
    if (size < BOOK_RECORD_SIZE) return 0;
    const int64_t count = int64_t(size) / BOOK_RECORD_SIZE;
    return count > INT32_MAX ? INT32_MAX : count;
}

BookEntry* copy_of(const BookEntry& entry) {
    BookEntry* copy = static_cast<BookEntry*>(std::malloc(sizeof(BookEntry)));
    if (copy) *copy = entry;
    return copy;
}

BookEntry* forget(OpeningBook* book) {
    book->last_key = 0;
    book->last_index = -1;
    return nullptr;
}

}  // namespace

bool read_big_endian(FILE* file, int n, uint64_t* value) {
    uint64_t v = 0;
    for (int i = 0; i < n; ++i) {
        const int c = std::fgetc(file);
        if (c == EOF) return false;
        v = (v << 8) + uint64_t(c);
    }
    *value = v;
    return true;
}

OpeningBook* book_open(const char* path, const char** reason) {
    // Probes seek in the file, so it must be a regular one: a pipe is refused before it can hold the opening.
    FILE* file = open_input_file(path, true, nullptr, reason);
    if (!file) return nullptr;
    OpeningBook* book = static_cast<OpeningBook*>(std::malloc(sizeof(OpeningBook)));
    if (!book) {
        std::fclose(file);
        if (reason) *reason = "out of memory";
        return nullptr;
    }
    *book = OpeningBook{file, 0, 0};
    return book;
}

void book_close(OpeningBook* book) {
    if (!book) return;
    std::fclose(book->file);
    std::free(book);
}

BookEntry* book_probe(OpeningBook* book, const Board* board, Side side) {
    if (!book) return nullptr;
    const uint64_t k = polyglot_key(board, side);
    if (k == book->last_key) return book->last_index < 0 ? nullptr : book_next(book);

    book->last_key = k;
    const int64_t count = record_count(book->file);
    BookEntry candidate;
    // The last record is read up front because the loop below never reads it: in a book of one
    // record the loop does not run, and candidate must already be valid.
    if (count == 0 || !read_record(book->file, count - 1, &candidate)) return forget(book);

    // Bisection for the first record whose key is at least k; hi stays on the last record when all are below.
    int64_t lo = -1, hi = count - 1;
    // With 5 records and the first match at index 2: (-1, 4) reads 1 and moves lo there, (1, 4)
    // reads 2 and moves hi there, (1, 2) stops.
    while (hi - lo != 1) {
        const int64_t mid = (lo + hi) / 2;
        BookEntry entry;
        if (!read_record(book->file, mid, &entry)) return forget(book);
        if (entry.key < k) {
            lo = mid;
        } else {
            candidate = entry;
            hi = mid;
        }
    }
    book->last_index = int32_t(hi);
    if (candidate.key == k) return copy_of(candidate);
    return forget(book);
}

BookEntry* book_next(OpeningBook* book) {
    if (!book || book->last_index < 0) return nullptr;
    BookEntry entry;
    // The limit is tested before the increment so that the index cannot overflow. Reading past the
    // last record fails and ends the listing as a different key does.
    if (book->last_index < INT32_MAX && read_record(book->file, ++book->last_index, &entry) &&
        entry.key == book->last_key)
        return copy_of(entry);
    book->last_index = -1;
    return nullptr;
}

void book_release(BookEntry* entry) { std::free(entry); }
