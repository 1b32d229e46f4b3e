#!/usr/bin/env python3
"""scripts/results over a small range of allsearch runs: its Markdown table, CSV and JSON lines
hold what direct `allsearch N --top 2 --describe` runs print (the text form, not the JSON the
script reads), arguments reach allsearch as given, the prose around the table survives, and bad
command lines are refused with one line.

    results_test.py BUILD SOURCE     (BUILD holds allsearch; SOURCE is the repository)
"""
import csv
import json
import os
import re
import subprocess
import sys
import tempfile
import unittest

BUILD, SOURCE = (os.path.abspath(a) for a in sys.argv[1:3])
SCRIPT = os.path.join(SOURCE, "scripts", "results")
LISTED = re.compile(r"^(\d+) (\d+\.\d\d%) (\S+)  (.+)$")
GRAPH_CELL = re.compile(r"^`` (\S+) `` \((\d+)\)$")


def direct(n, args):
    """What allsearch itself lists for n: [(pp, share, graph6, shape)], and its count."""
    out = subprocess.run([os.path.join(BUILD, "allsearch"), str(n), "--top", "2", "--describe"]
                         + args, capture_output=True, text=True, check=True).stdout.splitlines()
    listed = [LISTED.match(line).groups() for line in out[1:-1]]
    return [(int(pp), share, g6, shape) for pp, share, g6, shape in listed], \
        int(out[-1].split()[1])


def results(out, *args):
    return subprocess.run([sys.executable, SCRIPT, "--build", BUILD, "--out", out, "--no-plot"]
                          + list(args), capture_output=True, text=True)


def table(page):
    """The Markdown table's rows under the allsearch heading, as lists of cells."""
    inside = page.split("<!-- allsearch table -->")[1].split("<!-- end of allsearch table -->")[0]
    rows = [line for line in inside.splitlines()
            if line.startswith("| ") and not line.startswith("| n |")]
    return [[c.strip() for c in row.strip().strip("|").split("|")] for row in rows]


class RangeOfN(unittest.TestCase):
    # Each case: the script's arguments for the class, allsearch's own, the range.
    CASES = [
        ("bridgeless", [], [], range(5, 9)),
        ("blocks_as_one_string", ["--class-args", "--family blocks"], ["--family", "blocks"],
         range(6, 8)),
        ("threads_one_by_one", ["--allsearch-arg=-j2", "--allsearch-arg=--family=blocks"],
         ["-j2", "--family=blocks"], range(7, 8)),
    ]

    def test_rows_match_direct_runs(self):
        for name, script_args, allsearch_args, ns in self.CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as out:
                rows_csv, rows_json = os.path.join(out, "rows.csv"), os.path.join(out, "rows.jsonl")
                r = results(out, "--range", f"allsearch={ns[0]}-{ns[-1]}", "--csv", rows_csv,
                            "--jsonl", rows_json, *script_args)
                self.assertEqual(r.returncode, 0, r.stderr)
                # One progress line per n.
                self.assertEqual([line.split(":")[0] for line in r.stderr.splitlines()],
                                 [f"allsearch {n}" for n in ns])
                page = open(os.path.join(out, "results.md")).read()
                command = " ".join(["allsearch", "N", "--top", "2", "--describe", "--json"]
                                   + allsearch_args)
                self.assertIn(f"`{command}`", page.replace("\n", " "))
                with open(rows_csv) as f:
                    from_csv = list(csv.DictReader(f))
                with open(rows_json) as f:
                    from_json = [json.loads(line) for line in f]
                md = table(page)
                for n in ns:
                    listed, count = direct(n, allsearch_args)
                    want = [{"program": "allsearch", "n": n, "rank": rank, "pp": pp,
                             "share": share, "graph6": g6, "shape": shape, "count": count}
                            for rank, (pp, share, g6, shape) in enumerate(listed, 1)]
                    keys = want[0].keys()
                    self.assertEqual([{k: row[k] for k in keys} for row in from_csv
                                      if row["n"] == str(n)],
                                     [{k: str(v) for k, v in w.items()} for w in want])
                    self.assertEqual([{k: row[k] for k in keys} for row in from_json
                                      if row["n"] == n], want)
                    # The table's row for n: the listed graphs but the n-cycle.
                    start = next(i for i, c in enumerate(md) if c[0] == str(n))
                    cycle = [pp for pp, _, _, shape in listed if shape.startswith(f"C{n};")]
                    others = [(pp, share, g6, shape) for pp, share, g6, shape in listed
                              if not shape.startswith(f"C{n};")]
                    self.assertEqual(md[start][2], "yes" if cycle and all(
                        o[0] < cycle[0] for o in others) else "no")
                    self.assertEqual(md[start][8], str(count))
                    for row, (pp, share, g6, shape) in zip(md[start:], others):
                        self.assertEqual(GRAPH_CELL.match(row[3]).groups(), (g6, str(pp)))
                        self.assertEqual(row[4:6], [share, shape])

    def test_prose_and_ear_families_kept(self):
        with tempfile.TemporaryDirectory() as out:
            page = os.path.join(out, "results.md")
            with open(page, "w") as f:
                f.write("# R\n\n## Every bridgeless graph\n\nProse before.\n\n"
                        "<!-- allsearch table -->\n| old |\n<!-- end of allsearch table -->\n\n"
                        "Prose after.\n\n## The ear families\n\n| ordersearch | 5 | kept |\n")
            r = results(out, "--range", "allsearch=5-6")
            self.assertEqual(r.returncode, 0, r.stderr)
            text = open(page).read()
            for kept in ("Prose before.\n\n<!-- allsearch table -->\nMade by",
                         "<!-- end of allsearch table -->\n\nProse after.\n\n## The ear families",
                         "| ordersearch | 5 | kept |\n"):
                self.assertIn(kept, text)
            self.assertNotIn("| old |", text)
            self.assertEqual([c[0] for c in table(text) if c[0]], ["5", "6"])


class Refused(unittest.TestCase):
    CASES = [
        ("range_backwards", ["--range", "allsearch=8-5"]),
        ("range_below_two", ["--range", "allsearch=1-5"]),
        ("range_beyond_45", ["--range", "allsearch=5-46"]),
        ("range_not_numbers", ["--range", "allsearch=five-8"]),
        ("unknown_program", ["--range", "nosuch=5-6"]),
        ("top_zero", ["--range", "allsearch=5-6", "--top", "0"]),
        ("class_args_unbalanced", ["--range", "allsearch=5-6", "--class-args", "'--family"]),
        ("allsearch_args_without_allsearch", ["--range", "ordersearch=5-6",
                                              "--allsearch-arg=-j2"]),
        ("allsearch_refuses_them", ["--range", "allsearch=5-6", "--allsearch-arg=--memory=1G"]),
    ]

    def test_one_line_and_nothing_written(self):
        for name, args in self.CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as out:
                r = results(out, *args)
                self.assertNotEqual(r.returncode, 0)
                self.assertEqual(len(r.stderr.splitlines()), 1, r.stderr)
                self.assertTrue(r.stderr.startswith("results: "), r.stderr)
                self.assertEqual(os.listdir(out), [])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
