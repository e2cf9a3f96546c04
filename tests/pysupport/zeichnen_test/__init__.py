"""What the Python tests share, one module per role: the program's facts
(facts, read from tests/support/program_facts.json), the figures' canvas calls
(figures), bounded waits (waits) by the one time scale (timescale), the
processes a test starts (processes), pictures and raster-replay's output
(images), the accessibility tree (atspi), the desktop session (session) and
the scenarios that every desktop runs (scenarios)."""
