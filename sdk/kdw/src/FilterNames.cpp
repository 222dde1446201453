// The filter-name table: 64 constant texts by filter id, and the name of a filter as a camera with
// or without filter information of its own gives it.
#include "kdw/kdwNames.h"
#include "kdw/kdwRegistry.hpp"
#include "kdw/kdwSDK.h"

#include <array>
#include <cstring>
#include <string_view>

namespace {

constexpr std::size_t kFilterIds = 64;
constexpr std::size_t kTextBytes = 32; // the longest text and its NUL fit
constexpr const char* kOutOfTable = "I AM ERROR";

// The rows with texts of their own, by id; every id between them reads "NN. Reserved".
constexpr std::string_view kNamedFirst[] = {
    " 0. Reserved",
    " 1. ND 1.0",
    " 2. ND 2.0",
    " 3. ND 3.0",
    " 4. ND 0.3",
    " 5. ND 0.6",
    " 6. ND 1.45",
    " 7. MWIR 3000-5000nm",
    " 8. ATM 3400-4170nm",
    " 9. SRX 3500-5000nm",
    "10. THRU GLASS 2360nm, 80nm",
    "11. GLASS SURFACE 5000nm, 145nm",
    "12. FLAME 3900nm, 200nm",
    "13. FLAME 3900nm, 200nm",
    "14. POLYETHELYNE 3450nm, 100nm",
    "15. PLASTIC 3410nm, 140nm",
    "16. CO2 4300nm, 200nm",
    "17. NO2 4500nm, 170nm",
    "18. COS 4200nm, 85nm",
    "19. GBU 4790nm, 175nm",
    "20. GBL 3500-4000nm",
    "21. Reserved",
    "22. Reserved",
    "23. THRU GLASS HT",
    "24. GLASS SURFACE HT",
    "25. FLAME HT",
    "26. ND 0",
};
constexpr std::string_view kLast = "Empty";

using FilterTexts = std::array<std::array<char, kTextBytes>, kFilterIds>;

constexpr void Put(std::array<char, kTextBytes>& row, std::size_t at, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        row[at + i] = text[i];
}

constexpr FilterTexts MakeFilterTexts() {
    FilterTexts texts{};
    for (std::size_t id = 0; id < kFilterIds - 1; ++id) {
        std::array<char, kTextBytes>& row = texts[id];
        if (id < std::size(kNamedFirst)) {
            Put(row, 0, kNamedFirst[id]);
            continue;
        }
        row[0] = static_cast<char>('0' + id / 10);
        row[1] = static_cast<char>('0' + id % 10);
        Put(row, 2, ". Reserved");
    }
    Put(texts[kFilterIds - 1], 0, kLast);
    return texts;
}

constexpr FilterTexts kFilterTexts = MakeFilterTexts();

static_assert(std::string_view(kFilterTexts[5].data()) == " 5. ND 0.6");
static_assert(std::string_view(kFilterTexts[27].data()) == "27. Reserved");
static_assert(std::string_view(kFilterTexts[63].data()) == "Empty");

const char* FilterText(unsigned id) {
    return id < kFilterIds ? kFilterTexts[id].data() : kOutOfTable;
}

} // namespace

extern "C" {

const char* kdwGetFilterName(uint8_t id) {
    return FilterText(id);
}

uint32_t kdwGetFilterNameEx(void* handle, int id, char* buffer, int size) {
    bool cameraNames = false;
    if (const std::uint32_t result = kdwGetFilterInfoAvailable(handle, &cameraNames))
        return result;
    // The id taken modulo 256: its low 8 bits, for negative ids too.
    const auto low = static_cast<unsigned char>(static_cast<unsigned>(id) & 0xFFu);
    if (cameraNames)
        return kdwGetFilterInfoName(handle, low, buffer, size);
    return _kdwCopyString(buffer, size, FilterText(low));
}

} // extern "C"
