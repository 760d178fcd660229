#!/usr/bin/python3
"""Interchange of dBase tables with independent readers and writers.

  interchange.py to-dbfread DBFMAKE DBFDUMP
      Tables made by our engine (through dbfmake) are read by the dbfread module.
  interchange.py from-dbf DBFMAKE DBFDUMP
      Tables with memos written by the dbf module are read by our engine (through dbfdump).

Exits 77 (skipped) when the Python module is not installed, 1 on a difference, 0 when all agree.
"""

import json
import os
import subprocess
import sys
import tempfile

SKIPPED = 77

# Czech text that needs code page 1250, memos that span blocks, lines, empty values.
ROWS = [
    {"NazevProv": "Škola žluťoučký kůň", "Ulice": "Náměstí Míru", "CP": 12, "Mesto": "Ústí nad Labem",
     "PSC": 40001, "Poznamka": "Popis provozovny\r\nŘádek druhý\r\n" + "č" * 700, "ParentPos": -1, "Pos": 0,
     "PointNode": 0},
    {"NazevProv": "Sklad", "Ulice": "", "CP": None, "Mesto": "Brno", "PSC": 60200, "Poznamka": "",
     "ParentPos": 0, "Pos": 1, "PointNode": -2147483648},
    {"NazevProv": "Dílna ŠKOLA", "Ulice": "Ulice", "CP": 2147483647, "Mesto": "", "PSC": None,
     "Poznamka": "{\\rtf1\\ansi\\ansicpg1250 Hodnocení}", "ParentPos": 1, "Pos": 2, "PointNode": 7},
]
DELETED = {"NazevProv": "smazaná", "Ulice": "", "CP": 1, "Mesto": "", "PSC": 1, "Poznamka": "pryč",
           "ParentPos": 0, "Pos": 3, "PointNode": 0}
FIELDS = [("NazevProv", "C", 50, 0), ("Ulice", "C", 50, 0), ("CP", "N", 11, 0), ("Mesto", "C", 50, 0),
          ("PSC", "N", 11, 0), ("Poznamka", "M", 10, 0), ("ParentPos", "N", 11, 0), ("Pos", "N", 11, 0),
          ("PointNode", "N", 11, 0)]


def fail(message):
    print("FAILED: " + message)
    sys.exit(1)


def normalized(value):
    # Empty text and empty memos read as None in one reader and "" in another.
    return None if value == "" else value


def same_record(expected, actual, what):
    lowered = {name.lower(): value for name, value in actual.items()}
    for name, value in expected.items():
        if name.lower() not in lowered:
            fail("%s: field %s is missing" % (what, name))
        got = lowered[name.lower()]
        if isinstance(got, str):
            got = got.rstrip(" ")
        if normalized(got) != normalized(value):
            fail("%s: field %s is %r, expected %r" % (what, name, got, value))


def to_dbfread(dbfmake, dbfdump):
    try:
        import dbfread
    except ImportError:
        print("SKIPPED: the Python module dbfread (Debian package python3-dbfread) is not installed")
        return SKIPPED
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "in.jsonl")
        with open(source, "w", encoding="utf-8") as out:
            for name, kind, length, decimals in FIELDS:
                out.write(json.dumps({"field": name, "type": kind, "length": length, "decimals": decimals}) + "\n")
            for index, row in enumerate(ROWS):
                out.write(json.dumps({"deleted": False, "record": row}) + "\n")
                if index == 0:
                    out.write(json.dumps({"deleted": True, "record": DELETED}) + "\n")
        table = os.path.join(folder, "Work_a1.db1")
        subprocess.run([dbfmake, source, table], check=True)
        if not os.path.exists(os.path.join(folder, "Work_a1.DBT")):
            fail("the memo file Work_a1.DBT was not written")

        read = dbfread.DBF(table, encoding="cp1250", char_decode_errors="strict", load=True)
        names = [field.name for field in read.fields]
        if names != [field[0] for field in FIELDS]:
            fail("field names %r" % names)
        records = list(read.records)
        if len(records) != len(ROWS):
            fail("%d records instead of %d" % (len(records), len(ROWS)))
        for index, (expected, actual) in enumerate(zip(ROWS, records)):
            same_record(expected, dict(actual), "record %d" % index)
        deleted = list(read.deleted)
        if len(deleted) != 1:
            fail("%d deleted records instead of 1" % len(deleted))
        same_record(DELETED, dict(deleted[0]), "deleted record")
    print("dbfread read %d records and their memos" % len(ROWS))
    return 0


def dump(dbfdump, table):
    output = subprocess.run([dbfdump, table], check=True, stdout=subprocess.PIPE).stdout.decode("utf-8")
    lines = [json.loads(line) for line in output.splitlines() if line]
    records = [line for line in lines if "record" in line]
    return lines[0], records


def write_with_dbf(dbf, table, kind):
    layout = "NAZEV C(50); CP N(11,0); POZNAMKA M"
    made = dbf.Table(table, layout, dbf_type=kind, codepage="cp1250")
    made.open(dbf.READ_WRITE) if hasattr(dbf, "READ_WRITE") else made.open()
    for row in DBF_ROWS:
        made.append(row)
    record = made[1]
    if hasattr(dbf, "delete"):
        dbf.delete(record)
    else:
        record.delete_record()
    made.close()


DBF_ROWS = [
    ("Škola žluťoučký kůň", 12, "Popis\r\nŘádek druhý " + "ř" * 900),
    ("smazaná", 1, "pryč"),
    ("ŠKOLA", -7, "krátká"),
]


def from_dbf(dbfmake, dbfdump):
    try:
        import dbf
    except ImportError:
        print("SKIPPED: the Python module dbf (Debian package python3-dbf) is not installed")
        return SKIPPED
    checked = []
    for kind in ("db4", "db3"):
        with tempfile.TemporaryDirectory() as folder:
            table = os.path.join(folder, "made.dbf")
            try:
                write_with_dbf(dbf, table, kind)
            except Exception as error:  # a table type this version of the module does not write
                if kind == "db3":
                    fail("the dbf module cannot write a %s table: %s" % (kind, error))
                print("note: the dbf module did not write a %s table (%s)" % (kind, error))
                continue
            header, records = dump(dbfdump, table)
            if len(records) != len(DBF_ROWS):
                fail("%s: %d records instead of %d" % (kind, len(records), len(DBF_ROWS)))
            for index, (row, line) in enumerate(zip(DBF_ROWS, records)):
                if line["deleted"] != (index == 1):
                    fail("%s: record %d deleted flag %r" % (kind, index, line["deleted"]))
                same_record({"NAZEV": row[0], "CP": row[1], "POZNAMKA": row[2]}, line["record"],
                            "%s record %d" % (kind, index))
            checked.append(kind)
    if "db4" not in checked:
        print("note: only dBase III memos were checked")
    print("read tables written by the dbf module: " + ", ".join(checked))
    return 0


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    mode, dbfmake, dbfdump = sys.argv[1:]
    if mode == "to-dbfread":
        return to_dbfread(dbfmake, dbfdump)
    if mode == "from-dbf":
        return from_dbf(dbfmake, dbfdump)
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main())
