#!/usr/bin/python3
"""The Python tests' reading of the figure model gives the calls of the
facts' examples, which program_facts_test checks against the program."""

import unittest

from zeichnen_test.facts import FACTS
from zeichnen_test.figures import calls


class FigureModelTest(unittest.TestCase):
    def test_examples(self):
        rows = FACTS["figureExamples"]["rows"]
        self.assertGreaterEqual(len(rows), 4)
        for kind, fields, expected in rows:
            with self.subTest(kind=kind, fields=fields):
                self.assertEqual(calls(kind, *fields), [tuple(call) for call in expected])


if __name__ == "__main__":
    unittest.main(verbosity=2)
