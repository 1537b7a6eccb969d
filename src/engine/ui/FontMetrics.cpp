#include "engine/ui/FontMetrics.h"

#include <atomic>

namespace engine {
namespace {

// Roughly the proportions of a sans-serif face, so layout stays sensible without a font backend.
class ApproximateMetrics final : public IFontMetrics {
public:
    float Advance(const std::string&, int size, char32_t c) override {
        if (c == U' ') return size * 0.32f;
        return size * 0.6f;
    }
    float LineHeight(const std::string&, int size) override { return size * 1.17f; }
    float Ascent(const std::string&, int size) override { return size * 0.93f; }
};

ApproximateMetrics approximate;
std::atomic<IFontMetrics*> installed{nullptr};

}  // namespace

IFontMetrics& FontMetrics::Current() {
    IFontMetrics* m = installed.load();
    return m ? *m : approximate;
}

void FontMetrics::Install(IFontMetrics* metrics) { installed = metrics; }

}  // namespace engine
