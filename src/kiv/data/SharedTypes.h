// Enumerations every game subsystem shares.
#pragma once

#include <cstdint>
#include <string_view>

namespace KivSpace {

// Racer kind and racer id.
enum class PlayerType : int32_t {
    None = -1,
    MyPlayer = 100,
    AIPLayer1 = 101,
    AIPLayer2 = 102,
    AIPLayer3 = 103,
    AIPLayer4 = 104
};

// Who may take a food: Public (any racer) or a racer id (a racer's FoodType equals its PlayerType).
enum class FoodType : int32_t { None = -1, Public = 1 };
inline FoodType FoodTypeOf(PlayerType type) {
    return static_cast<FoodType>(static_cast<int32_t>(type));
}
inline FoodType FoodTypeOf(int racerId) {
    return static_cast<FoodType>(racerId);
}

// Colour slot of a racer and of its foods, checkpoints and ring.
enum class MatEnum : int32_t { None = 0, One = 1, Two = 2, Three = 3, four = 4, pub = 5 };

// Stage of the track as a bit value.
enum class StageIndex : int32_t { Stage1 = 1, Stage2 = 2, Stage3 = 4, Stage4 = 8, Stage5 = 16 };
inline constexpr StageIndex kStages[] = {StageIndex::Stage1, StageIndex::Stage2, StageIndex::Stage3,
                                         StageIndex::Stage4, StageIndex::Stage5};

// The racer state keys.
enum class PlayerState : int32_t {
    PlayerIdle = 0,
    PlayerRun = 1,
    PlayerSuccess = 2,
    PlayerFail = 3,
    PlayerCheck = 4,
    PlayerFindFoods = 5,
    PlayerEscap = 6,
    PlayerPursuit = 7,
    PlayerAttrack = 8,
    PlayerBeAttrack = 9,
    PlayerCheckFight = 10,
};
std::string_view ToString(PlayerState state);

// The operation of an arithmetic door.
enum class Caculate : int32_t { Add = 1, Reduce = 2, Ride = 4, Except = 8 };

// Which material table a body model uses: TypeSelf keeps the model's own; typeN = 100 x N.
enum class MatType : int32_t {
    TypeSelf = -1,
    type1 = 100,
    type2 = 200,
    type3 = 300,
    type4 = 400,
    type5 = 500,
    type6 = 600,
    type7 = 700,
    type8 = 800,
    type9 = 900,
    type10 = 1000,
    type11 = 1100,
    type12 = 1200,
    type13 = 1300,
    type14 = 1400,
    type15 = 1500,
    type16 = 1600,
};
inline MatType MatTypeOf(int value) {
    return static_cast<MatType>(value);
}

}  // namespace KivSpace
