#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/TextEncoding.h"

namespace lexigrid {

// The line format the word-group files share: one group per line, two fields split by '|' (a second
// bar ends the second field), the words a ',' list. Which field holds the theme is the file's own.
class WordGroupLines {
public:
    struct Line {
        std::u16string_view first;
        std::optional<std::u16string_view> second;  // none without a bar
    };

    // Calls f(Line) for each non-empty line of the UTF-8 text; a '\r' before the '\n' stays in the
    // line. The views live as long as the call.
    template <class F>
    static void ForEach(std::string_view text, F&& f) {
        const std::u16string all = engine::Utf8ToUtf16(text);
        const std::u16string_view view(all);
        size_t start = 0;
        while (start <= view.size()) {
            size_t end = view.find(u'\n', start);
            if (end == std::u16string_view::npos) end = view.size();
            const std::u16string_view line = view.substr(start, end - start);
            start = end + 1;
            if (line.empty()) continue;
            const size_t bar = line.find(u'|');
            Line fields{line.substr(0, bar), std::nullopt};
            if (bar != std::u16string_view::npos) {
                const std::u16string_view rest = line.substr(bar + 1);
                fields.second = rest.substr(0, rest.find(u'|'));
            }
            f(fields);
        }
    }

    // The non-empty entries of a ',' list, as they stand.
    static std::vector<std::u16string_view> SplitList(std::u16string_view list) {
        std::vector<std::u16string_view> entries;
        size_t from = 0;
        while (from <= list.size()) {
            size_t comma = list.find(u',', from);
            if (comma == std::u16string_view::npos) comma = list.size();
            if (comma > from) entries.push_back(list.substr(from, comma - from));
            from = comma + 1;
        }
        return entries;
    }
};

}  // namespace lexigrid
