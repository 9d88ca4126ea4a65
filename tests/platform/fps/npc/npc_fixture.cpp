#include "npc_fixture.h"

namespace engine::test {

// The fixture's own components, registered once for every binary that uses the fixture.
void DummyBrain::Reflect(TypeBuilder<DummyBrain>&) {}
KM_REFLECT(DummyBrain)
void SpyReceiver::Reflect(TypeBuilder<SpyReceiver>&) {}
KM_REFLECT(SpyReceiver)

}  // namespace engine::test
