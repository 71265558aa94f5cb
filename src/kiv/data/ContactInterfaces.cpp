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

int DoorOperationIndex(Caculate type) {
    switch (type) {
        case Caculate::Add:
            return 0;
        case Caculate::Reduce:
            return 1;
        case Caculate::Ride:
            return 2;
        case Caculate::Except:
            return 3;
    }
    return -1;
}

}  // namespace KivSpace
