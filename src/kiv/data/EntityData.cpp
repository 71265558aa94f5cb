/*
 * Hands out descending serial ids and packs entity data for the service.
 */
#include "kiv/data/EntityData.h"

namespace KivSpace {

namespace {
int& Counter() {
    static int counter = 0;
    return counter;
}
}  // namespace

int SerialId::Next() {
    return --Counter();
}

void SerialId::Reset() {
    // Numbering restarts at -1, so data kept from before can share an id with new data.
    Counter() = 0;
}

EntityData::EntityData(int typeId) : m_id(SerialId::Next()), m_typeId(typeId) {}

std::any WrapEntityData(std::shared_ptr<EntityData> data) {
    return std::any(std::move(data));
}

EntityData* EntityDataOf(const std::any& userData) {
    // The caller gets a borrowed pointer; the any keeps ownership.
    if (const auto* p = std::any_cast<std::shared_ptr<EntityData>>(&userData)) return p->get();
    return nullptr;
}

}  // namespace KivSpace
