// Emoji search over a small built-in table.
#include "mvl_core/emoji.h"

#include <mvl_unicode/text.h>
#include <mvl_unicode/unicode.h>

#include <algorithm>
#include <string>

#include "mvl_core/charset.h"

namespace mvl_core::emoji {

// Each row holds the emoji text, a display name with diacritics, and space-separated search
// keywords. With an empty query, search returns rows in this order, so the first rows are the
// default list.
const std::array<EmojiRow, 68> EMOJIS = {{
    {"\U0001F600", "mặt cười", "cuoi vui smile happy"},
    {"\U0001F601", "cười tươi", "cuoi vui grin"},
    {"\U0001F602", "cười ra nước mắt", "cuoi vui joy tears"},
    {"\U0001F923", "cười lăn", "cuoi vui rofl"},
    {"\U0001F60A", "cười hiền", "cuoi vui blush"},
    {"\U0001F60D", "mắt trái tim", "yeu thich love heart eyes"},
    {"\U0001F970", "yêu thương", "yeu thuong love"},
    {"\U0001F618", "hôn gió", "hon kiss"},
    {"\U0001F60E", "đeo kính", "cool kinh"},
    {"\U0001F914", "suy nghĩ", "suy nghi think"},
    {"\U0001F605", "cười ngượng", "cuoi nguong sweat"},
    {"\U0001F622", "khóc", "khoc buon sad"},
    {"\U0001F62D", "khóc to", "khoc buon sob"},
    {"\U0001F621", "giận", "gian tuc angry"},
    {"\U0001F97A", "mắt long lanh", "xin please"},
    {"\U0001F634", "buồn ngủ", "ngu sleep"},
    {"\U0001F912", "ốm", "om sick"},
    {"\U0001F91D", "bắt tay", "bat tay handshake"},
    {"\U0001F44D", "like", "thich ok good"},
    {"\U0001F44E", "dislike", "khong thich bad"},
    {"\U0001F44F", "vỗ tay", "vo tay clap"},
    {"\U0001F64F", "cảm ơn", "cam on thanks pray"},
    {"\U0001F4AA", "mạnh mẽ", "manh me strong"},
    {"\U0001F44C", "ok", "ok tuyet"},
    {"\u2764\uFE0F", "trái tim", "yeu love heart"},
    {"\U0001F494", "tim vỡ", "buon love broken"},
    {"\U0001F525", "lửa", "lua hot fire"},
    {"\u2B50", "ngôi sao", "sao star"},
    {"\u2728", "lấp lánh", "lap lanh sparkle"},
    {"\U0001F389", "tiệc", "tiec party celebrate"},
    {"\U0001F38A", "pháo giấy", "phao giay confetti"},
    {"\U0001F381", "quà", "qua gift"},
    {"\u2615", "cà phê", "ca phe coffee"},
    {"\U0001F35C", "mì", "mi noodle"},
    {"\U0001F355", "pizza", "pizza"},
    {"\U0001F37A", "bia", "bia beer"},
    {"\U0001F680", "tên lửa", "ten lua rocket"},
    {"\U0001F4A1", "bóng đèn", "bong den idea"},
    {"\U0001F4CC", "ghim", "ghim pin"},
    {"\U0001F4CE", "kẹp giấy", "kep giay clip"},
    {"\u2705", "xong", "xong ok check"},
    {"\u274C", "sai", "sai no cross"},
    {"\u26A0\uFE0F", "cảnh báo", "canh bao warning"},
    {"\u2753", "hỏi", "hoi question"},
    {"\u2757", "chú ý", "chu y exclamation"},
    {"\U0001F4AF", "100", "100 tuyet"},
    {"\U0001F431", "mèo", "meo cat"},
    {"\U0001F436", "chó", "cho dog"},
    {"\U0001F338", "hoa anh đào", "hoa sakura"},
    {"\U0001F339", "hoa hồng", "hoa hong rose"},
    {"\U0001F31E", "mặt trời", "mat troi sun"},
    {"\U0001F319", "mặt trăng", "mat trang moon"},
    {"\u2600\uFE0F", "nắng", "nang sun"},
    {"\U0001F327\uFE0F", "mưa", "mua rain"},
    {"\U0001F340", "cỏ bốn lá", "co bon la luck"},
    {"\U0001F3B5", "nốt nhạc", "not nhac music"},
    {"\U0001F3B6", "nhạc", "nhac music"},
    {"\U0001F4F1", "điện thoại", "dien thoai phone"},
    {"\U0001F4BB", "laptop", "laptop computer"},
    {"\u2328\uFE0F", "bàn phím", "ban phim keyboard"},
    {"\U0001F5B1\uFE0F", "chuột", "chuot mouse"},
    {"\U0001F4F7", "máy ảnh", "may anh camera"},
    {"\U0001F3AE", "game", "game choi"},
    {"\U0001F3E0", "nhà", "nha home"},
    {"\U0001F697", "ô tô", "o to car"},
    {"\u2708\uFE0F", "máy bay", "may bay plane"},
    {"\U0001F3D6\uFE0F", "biển", "bien beach"},
    {"\U0001F1FB\U0001F1F3", "Việt Nam", "viet nam vietnam"},
}};

namespace {

// Without diacritics and lower-cased: how queries and row texts are compared.
std::string fold(std::string_view text) { return unicode::to_lower(charset::remove_diacritics(text)); }

}  // namespace

// Matches the folded query as a substring anywhere in the folded name plus keywords. Rows whose
// name starts with the query come first, then shorter names, then emoji and name order. For
// example, "love" matches four rows, none at the start, so they are ordered by name length and
// "tim vỡ" comes before "mắt trái tim". The returned views point into the static table, so they
// never dangle.
std::vector<std::pair<std::string_view, std::string_view>> search(std::string_view query, std::size_t limit) {
  std::vector<std::pair<std::string_view, std::string_view>> out;
  // Trimming works on decoded code points, so a query of only whitespace folds to empty and takes
  // the default list below.
  std::string q = fold(unicode::encode_utf8(unicode::trim(unicode::decode_utf8(query))));
  if (q.empty()) {
    // A limit of zero returns an empty list on both paths.
    for (std::size_t i = 0; i < EMOJIS.size() && i < limit; ++i)
      out.emplace_back(EMOJIS[i].emoji, EMOJIS[i].name);
    return out;
  }

  // prefix means the query was found at offset 0 of the joined text, which is the start of the
  // name. name_length counts characters of the unfolded name, not bytes.
  struct Match {
    const EmojiRow* row;
    bool prefix;
    std::size_t name_length;
  };
  std::vector<Match> matches;
  for (const EmojiRow& row : EMOJIS) {
    // The space joins name and keywords into one text, so a query may run across them: for the row
    // named "ok", "ok ok" matches "ok ok tuyet" at offset 0.
    std::string text = fold(std::string(row.name) + ' ' + std::string(row.keywords));
    // Only the first occurrence is used, which is enough to decide whether the match is a prefix.
    std::size_t at = text.find(q);
    if (at == std::string::npos) continue;
    matches.push_back({&row, at == 0, unicode::char_count(row.name)});
  }
  // The emoji and name comparisons break ties between equal-length names. Stability keeps table
  // order only for rows where both are equal.
  std::stable_sort(matches.begin(), matches.end(), [](const Match& a, const Match& b) {
    if (a.prefix != b.prefix) return a.prefix;
    if (a.name_length != b.name_length) return a.name_length < b.name_length;
    if (a.row->emoji != b.row->emoji) return a.row->emoji < b.row->emoji;
    return a.row->name < b.row->name;
  });
  for (std::size_t i = 0; i < matches.size() && i < limit; ++i)
    out.emplace_back(matches[i].row->emoji, matches[i].row->name);
  return out;
}

}  // namespace mvl_core::emoji
