#include "plexum.h"

// Placeholder bodies until the configuration controls land.
void Plexum::subjectProfile_Changed(int) {}
void Plexum::click_VoxelToVoxel() {}
void Plexum::click_SeedToSeed() {}
void Plexum::configurationSeedToSeedVOIs(bool) {}
void Plexum::click_MeasureCorrelation() {}
void Plexum::click_MeasurePartCorrelation() {}
void Plexum::click_MtxAbsolute() {}
void Plexum::click_MtxPositive() {}
void Plexum::click_MtxNegative() {}
void Plexum::click_FilterMst(bool) {}
void Plexum::configureVoxelToVoxel(int) {}
void Plexum::forceDisableFutureFunctionality() {}
void Plexum::setVOIsList() {}
