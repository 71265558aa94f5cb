// What a fade tween needs of its target: an alpha value it can read and write. Canvas groups
// implement it; anything else with an opacity can too.
#pragma once

namespace engine {

class ITweenAlpha {
public:
    virtual ~ITweenAlpha() = default;
    virtual float Alpha() const = 0;
    virtual void SetAlpha(float alpha) = 0;
};

}  // namespace engine
