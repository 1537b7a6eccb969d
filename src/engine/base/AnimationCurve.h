#pragma once
#include <vector>

namespace engine {

// A value over time given by keys; between keys it follows a cubic through the keys' slopes (Hermite),
// before the first and after the last it holds the end values. Used for scale or opacity over an
// animation's normalised time (a word-list entry's pop when its word is found).
class AnimationCurve {
public:
    struct Key {
        float time, value;
        float inTangent = 0, outTangent = 0;  // slopes arriving at and leaving the key
    };

    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Key> keys);
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float value) { return AnimationCurve({{0, value}}); }

    // Keys are kept sorted by time.
    void AddKey(Key key);
    const std::vector<Key>& keys() const { return keys_; }
    float Evaluate(float time) const;  // no keys: 0

private:
    std::vector<Key> keys_;
};

}  // namespace engine
