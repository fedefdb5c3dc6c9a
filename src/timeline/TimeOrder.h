#pragma once

// The one diagnostic both tracks write when an entry goes back in time.
void reportTimeOrder();
