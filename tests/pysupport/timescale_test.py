#!/usr/bin/python3
"""ZEICHNEN_TIME_SCALE read by the Python helpers' rule, over the table that
the tests of every language read.

usage: timescale_test.py TABLE
"""

import sys
import unittest

from zeichnen_test import timescale

TABLE = sys.argv.pop(1) if __name__ == "__main__" else None


def rows(path):
    """(value, factor or None for an error) for each row of the table."""
    for line in open(path, encoding="utf-8"):
        line = line.rstrip("\n")
        if line.startswith("#"):
            continue
        value, factor, _ = line.split("\t")
        yield value, None if factor == "error" else float(factor)


class ParseTest(unittest.TestCase):
    def test_table(self):
        cases = list(rows(TABLE))
        self.assertGreaterEqual(len(cases), 7)
        for value, factor in cases:
            with self.subTest(value=value or "(empty)"):
                if factor is None:
                    with self.assertRaises(ValueError) as caught:
                        timescale.parse(value)
                    self.assertIn(f"ZEICHNEN_TIME_SCALE={value!r}", str(caught.exception))
                else:
                    self.assertAlmostEqual(timescale.parse(value), factor, places=12)


if __name__ == "__main__":
    unittest.main(verbosity=2)
