// sorvane-xlsread WORKBOOK: the cells of the first worksheet of a legacy .xls workbook on stdout, as XlsReader
// reads them (see XlsReader.h for the answer's form). Exit 0 whenever an answer was written, also one that says
// the workbook could not be read; 2 for a wrong command line.

#include <freexl.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <sys/resource.h>
#endif

namespace {

#if defined(__SANITIZE_ADDRESS__)
#define XLSREAD_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define XLSREAD_ASAN 1
#endif
#endif

// The library holds the workbook's cells in memory; 4 GB of address space is far more than a seller's workbook
// needs, so one that makes it ask for more is damaged, and the allocation fails here instead of swapping the
// computer. The address sanitizer reserves far more address space than this; under it the limit stays off.
void limitMemory() {
#if !defined(_WIN32) && !defined(XLSREAD_ASAN)
    rlimit limit{};
    limit.rlim_cur = 4ull << 30;
    limit.rlim_max = limit.rlim_cur;
    setrlimit(RLIMIT_AS, &limit);
#endif
}

void cell(unsigned int row, unsigned short column, char type, const char *bytes, size_t size) {
    std::printf("c %u %u %c %zu\n", row, unsigned(column), type, size);
    std::fwrite(bytes, 1, size, stdout);
    std::fputc('\n', stdout);
}

int finish() {
    std::fputs("end\n", stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

// Closes the workbook on every way out; the library wants a close even after a failed open.
class Workbook {
public:
    ~Workbook() {
        if (m_handle) {
            freexl_close(m_handle);
        }
    }
    const void **handle() { return &m_handle; }
    const void *get() const { return m_handle; }

private:
    const void *m_handle = nullptr;
};

int readFirstSheet(const char *path) {
    Workbook book;
    const int opened = freexl_open(path, book.handle());
    if (opened != FREEXL_OK) {
        switch (opened) {
        case FREEXL_FILE_NOT_FOUND:
            std::fputs("fail missing\n", stdout);
            break;
        case FREEXL_INSUFFICIENT_MEMORY:
            std::fputs("fail memory\n", stdout);
            break;
        case FREEXL_CRAFTED_FILE:
            std::fputs("fail crafted\n", stdout);
            break;
        default:
            std::printf("fail open %d\n", opened);
        }
        return finish();
    }
    unsigned int info = 0;
    if (freexl_get_info(book.get(), FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED) {
        std::fputs("fail password\n", stdout);
        return finish();
    }
    if (freexl_get_info(book.get(), FREEXL_BIFF_SHEET_COUNT, &info) != FREEXL_OK || info == 0) {
        std::fputs("fail nosheet\n", stdout);
        return finish();
    }
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(book.get(), 0) != FREEXL_OK ||
        freexl_worksheet_dimensions(book.get(), &rows, &columns) != FREEXL_OK) {
        std::fputs("fail sheet\n", stdout);
        return finish();
    }
    char number[32];
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue value;
            const int got = freexl_get_cell_value(book.get(), r, c, &value);
            if (got != FREEXL_OK) {
                std::printf("fail cell %u %u %d\n", r, unsigned(c), got);
                return finish();
            }
            switch (value.type) {
            case FREEXL_CELL_INT:
                cell(r, c, 'i', number, size_t(std::snprintf(number, sizeof number, "%d", value.value.int_value)));
                break;
            case FREEXL_CELL_DOUBLE: {
                // The bits in hex: exact, and no locale can change the decimal point.
                std::uint64_t bits = 0;
                std::memcpy(&bits, &value.value.double_value, sizeof bits);
                cell(r, c, 'd', number, size_t(std::snprintf(number, sizeof number, "%016" PRIx64, bits)));
                break;
            }
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                if (value.value.text_value) {
                    cell(r, c, 't', value.value.text_value, std::strlen(value.value.text_value));
                }
                break;
            default:
                break;
            }
        }
    }
    return finish();
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fputs("usage: sorvane-xlsread WORKBOOK\n", stderr);
        return 2;
    }
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    limitMemory();
    std::fputs("sorvane-xlsread 1\n", stdout);
    return readFirstSheet(argv[1]);
}
