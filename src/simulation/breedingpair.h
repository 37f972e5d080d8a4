// The views of a breeding pair. Each creature shows its own half of the pair in its own look:
// the subject's view the near one with the hearts ("breed"), the partner's view the far one
// ("breedM"), which faces it. The partner's view stands on the subject's place, where the two
// halves meet as one picture.
#pragma once

class GObject;

void ShowBreedingPair(GObject* subject, GObject* partner);
