#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/key_layout.h"

// What every key of the main block prints without Shift on a few keyboard layouts, as the
// window library names them under X (position:name, positions numbered as in platform.h;
// 161 is the key beside the left Shift of a 105-key keyboard).
namespace layouts {

inline constexpr std::string_view us =
    "39:' 44:, 45:- 46:. 47:/ 48:0 49:1 50:2 51:3 52:4 53:5 54:6 55:7 56:8 57:9 59:; 61:= 65:a "
    "66:b 67:c 68:d 69:e 70:f 71:g 72:h 73:i 74:j 75:k 76:l 77:m 78:n 79:o 80:p 81:q 82:r 83:s "
    "84:t 85:u 86:v 87:w 88:x 89:y 90:z 91:[ 92:\\ 93:] 96:` 161:<";

inline constexpr std::string_view german =
    "39:ä 44:, 45:ß 46:. 47:- 48:0 49:1 50:2 51:3 52:4 53:5 54:6 55:7 56:8 57:9 59:ö 61:´ 65:a "
    "66:b 67:c 68:d 69:e 70:f 71:g 72:h 73:i 74:j 75:k 76:l 77:m 78:n 79:o 80:p 81:q 82:r 83:s "
    "84:t 85:u 86:v 87:w 88:x 89:z 90:y 91:ü 92:# 93:+ 96:^ 161:<";

// The digit row prints symbols without Shift.
inline constexpr std::string_view french =
    "39:ù 44:; 45:) 46:: 47:! 48:à 49:& 50:é 51:\" 52:' 53:( 54:- 55:è 56:_ 57:ç 59:m 61:= 65:q "
    "66:b 67:c 68:d 69:e 70:f 71:g 72:h 73:i 74:j 75:k 76:l 77:, 78:n 79:o 80:p 81:a 82:r 83:s "
    "84:t 85:u 86:v 87:z 88:x 89:y 90:w 91:^ 92:* 93:$ 96:² 161:<";

// No key prints a Latin letter.
inline constexpr std::string_view russian =
    "39:э 44:б 45:- 46:ю 47:. 48:0 49:1 50:2 51:3 52:4 53:5 54:6 55:7 56:8 57:9 59:ж 61:= 65:ф "
    "66:и 67:с 68:в 69:у 70:а 71:п 72:р 73:ш 74:о 75:л 76:д 77:ь 78:т 79:щ 80:з 81:й 82:к 83:ы "
    "84:е 85:г 86:м 87:ц 88:ч 89:н 90:я 91:х 92:\\ 93:ъ 96:ё 161:/";

// Letters on punctuation keys and the other way round.
inline constexpr std::string_view dvorak =
    "39:- 44:w 45:[ 46:v 47:z 48:0 49:1 50:2 51:3 52:4 53:5 54:6 55:7 56:8 57:9 59:s 61:] 65:a "
    "66:x 67:j 68:e 69:. 70:u 71:i 72:d 73:c 74:h 75:t 76:n 77:m 78:b 79:r 80:l 81:' 82:p 83:o "
    "84:y 85:g 86:k 87:, 88:q 89:f 90:; 91:/ 92:\\ 93:= 96:` 161:<";

// Calls visit(position, name) for every key of a layout above, in order.
template <typename Visit>
void forEachKey(std::string_view layout, Visit visit) {
  while (!layout.empty()) {
    const std::size_t end = std::min(layout.find(' '), layout.size());
    const std::string_view entry = layout.substr(0, end);
    const std::size_t colon = entry.find(':');
    visit(std::stoi(std::string(entry.substr(0, colon))), entry.substr(colon + 1));
    layout.remove_prefix(std::min(end + 1, layout.size()));
  }
}

// The layout as the window backend learns it.
inline KeyLayout learn(std::string_view layout) {
  KeyLayout learnt;
  forEachKey(layout,
             [&learnt](int position, std::string_view name) { learnt.add(position, name); });
  return learnt;
}

}  // namespace layouts
