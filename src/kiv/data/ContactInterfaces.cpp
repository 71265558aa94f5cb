#include "kiv/data/ContactInterfaces.h"

namespace KivSpace {

int DoorLevelChange(Caculate type, int count, int level) {
    switch (type) {
        case Caculate::Add:
            return count;
        case Caculate::Reduce:
            return -count;
        case Caculate::Ride:
            return (count - 1) * (level + 1);
        // Integer division toward zero, as C++ divides; a door of zero would divide by zero, so
        // it changes nothing.
        case Caculate::Except:
            return count == 0 ? 0 : level / count - level;
    }
    return 0;
}

}  // namespace KivSpace
