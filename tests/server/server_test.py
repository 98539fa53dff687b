#!/usr/bin/env python3
# The online leaderboard against a real PostgreSQL: starts its own private cluster (as
# scripts/server.sh does), the server and the workers, and checks the API, the verification,
# the limits and the faults (a worker killed mid-job, the server killed mid-request, the database
# restarted under load). Records are real: the headless runner plays them with its bot.
# Run by scripts/server-test.sh; BUILD (default build/) holds the programs.
import http.client
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILD = os.path.abspath(os.environ.get("BUILD", os.path.join(ROOT, "build")))
CLUSTER = os.path.join(ROOT, "build-server", "test-pg")
PG_PORT = int(os.environ.get("TARVOLIN_TEST_PG_PORT", "55491"))
PORT = int(os.environ.get("TARVOLIN_TEST_PORT", "18491"))
LOGS = os.path.join(ROOT, "build-server", "test-logs")
SCRATCH = tempfile.mkdtemp(prefix="tarvolin-server-test-")
TOKEN_A = "tokenA-0123456789abcdef"
TOKEN_B = "tokenB-0123456789abcdef"


def pg_cluster(*arguments):
    return subprocess.run([os.path.join(ROOT, "scripts", "pg-cluster.sh"), *arguments], check=True,
                          capture_output=True, text=True).stdout.strip()


DB = None


def sql(query):
    """Runs one query through psql and gives its rows as lists of strings."""
    out = subprocess.run(["psql", DB, "-tAF", "\t", "-c", query], check=True,
                         capture_output=True, text=True).stdout
    return [line.split("\t") for line in out.splitlines() if line]


def request(method, path, body=None, timeout=10):
    """One request; gives (status, JSON or bytes). A refused or dropped connection gives (0, None)."""
    connection = http.client.HTTPConnection("127.0.0.1", PORT, timeout=timeout)
    try:
        headers = {"Content-Type": "application/octet-stream"} if body is not None else {}
        connection.request(method, path, body=body, headers=headers)
        response = connection.getresponse()
        data = response.read()
        if response.getheader("Content-Type", "").startswith("application/json"):
            return response.status, json.loads(data)
        return response.status, data
    except (ConnectionError, http.client.HTTPException, socket.timeout, OSError):
        return 0, None
    finally:
        connection.close()


def submit(record, name="ANNA", token=TOKEN_A):
    return request("POST", f"/api/v1/replays?name={name}&token={token}", record)


RECORDS = {}


def record(seed, ticks):
    """A real record: the runner's bot plays a game from seed and the runner writes it."""
    key = (seed, ticks)
    if key not in RECORDS:
        path = os.path.join(SCRATCH, f"game-{seed}-{ticks}.tvr")
        script = os.path.join(SCRATCH, f"game-{seed}-{ticks}.txt")
        with open(script, "w") as out:
            out.write(f"seed {seed}\nrun-to 11\nbot {ticks}\nrecord {path}\n")
        subprocess.run([os.path.join(BUILD, "tarvolin-headless"), script], check=True,
                       capture_output=True, cwd=BUILD)
        with open(path, "rb") as data:
            RECORDS[key] = data.read()
    return RECORDS[key]


def verify_file(data):
    """The verifier's own answer on the bytes, as the workers see it."""
    path = os.path.join(SCRATCH, "check.tvr")
    with open(path, "wb") as out:
        out.write(data)
    answer = subprocess.run([os.path.join(BUILD, "tarvolin-headless"), "--verify", path],
                            capture_output=True, text=True)
    return answer.returncode, json.loads(answer.stdout.splitlines()[0])


def read_varint(data, at):
    value, shift = 0, 0
    while True:
        byte = data[at]
        value |= (byte & 0x7F) << shift
        at += 1
        shift += 7
        if byte < 0x80:
            return value, at


def varint(value):
    out = bytearray()
    while True:
        byte = value & 0x7F
        value >>= 7
        if value:
            out.append(byte | 0x80)
        else:
            out.append(byte)
            return bytes(out)


def with_claimed_score(data, score):
    """The record with another claimed score and a checksum made anew (docs/replay-format.md):
    a record that reads well but claims what its game did not reach."""
    at = 4  # magic
    for _ in range(3):  # format version, rules version, game type
        _, at = read_varint(data, at)
    at += 8  # random state
    _, at = read_varint(data, at)  # start tick
    at += 1  # sound switch
    for _ in range(4):  # sound level, light level, pointer x and y
        _, at = read_varint(data, at)
    at += 2  # buttons, end
    _, at = read_varint(data, at)  # ticks
    _, end = read_varint(data, at)  # the score, zigzag
    forged = data[:at] + varint(score * 2) + data[end:-4]
    return forged + zlib.crc32(forged).to_bytes(4, "little")


class TSite:
    """The server and its workers, started and stopped by the tests."""

    def __init__(self):
        self.server = None
        self.workers = []

    def start_server(self, *extra):
        self.server = subprocess.Popen(
            [os.path.join(BUILD, "tarvolin-server"), "--db", DB, "--port", str(PORT),
             "--threads", "8", "--board-cache", "0",
             # no limits but where a test sets them (a later option wins)
             "--submit-rate", "0", "--token-rate", "0", "--read-rate", "0", *extra], stdout=subprocess.DEVNULL)
        for _ in range(100):
            if request("GET", "/api/v1/health")[0] == 200:
                return
            time.sleep(0.1)
        raise RuntimeError("the server did not come up")

    def stop_server(self, how=signal.SIGTERM):
        if self.server:
            self.server.send_signal(how)
            self.server.wait(timeout=30)
            self.server = None

    def start_worker(self, *extra):
        # what the workers say while the database is away goes to build-server/test-logs/
        os.makedirs(LOGS, exist_ok=True)
        log = open(os.path.join(LOGS, f"worker-{len(self.workers)}.log"), "a")
        worker = subprocess.Popen([os.path.join(BUILD, "tarvolin-verify"), "--db", DB, *extra],
                                  stdout=log, stderr=log)
        log.close()
        self.workers.append(worker)
        return worker

    def stop_workers(self):
        for worker in self.workers:
            if worker.poll() is None:
                worker.send_signal(signal.SIGTERM)
        for worker in self.workers:
            worker.wait(timeout=60)
        self.workers = []

    def drain(self):
        """Verifies every pending job with a worker that ends when the queue is empty."""
        subprocess.run([os.path.join(BUILD, "tarvolin-verify"), "--db", DB, "--until-idle"],
                       check=True, stdout=subprocess.DEVNULL, timeout=300)


SITE = TSite()


def setUpModule():
    global DB
    pg_cluster("stop", CLUSTER)
    shutil.rmtree(CLUSTER, ignore_errors=True)
    pg_cluster("start", CLUSTER, str(PG_PORT))
    DB = pg_cluster("url", str(PG_PORT))
    SITE.start_server()


def tearDownModule():
    SITE.stop_workers()
    SITE.stop_server()
    pg_cluster("stop", CLUSTER)
    shutil.rmtree(SCRATCH, ignore_errors=True)


def clear_tables():
    sql("TRUNCATE replays, verify_jobs, board_best")


class ApiTest(unittest.TestCase):
    def setUp(self):
        clear_tables()

    def test_a_submitted_game_is_verified_ranked_and_watchable(self):
        game = record(1, 3000)
        status, answer = submit(game, name="anna")
        self.assertEqual(status, 202, answer)
        replay_id = answer["id"]
        self.assertEqual(answer["status_url"], f"/api/v1/replays/{replay_id}")
        # the same bytes again: the same id, never a second entry
        status, again = submit(game, name="OTTO", token=TOKEN_B)
        self.assertEqual((status, again["id"], again["new"]), (202, replay_id, False))
        self.assertEqual(sql("SELECT count(*) FROM replays"), [["1"]])

        status, pending = request("GET", f"/api/v1/replays/{replay_id}")
        self.assertEqual((status, pending["status"]), (200, "pending"))
        SITE.drain()
        status, verified = request("GET", f"/api/v1/replays/{replay_id}")
        _, own = verify_file(game)
        self.assertEqual(verified["status"], "verified", verified)
        self.assertEqual(verified["name"], "ANNA")
        for key in ("GameType", "Score", "Kills", "StonesPlaced", "Ticks", "StateHash"):
            self.assertEqual(verified[key], own[key], key)
        self.assertEqual(verified["claimed"]["Score"], own["claimed"]["Score"])
        self.assertNotIn("reason", verified)

        status, data = request("GET", f"/api/v1/replays/{replay_id}/file")
        self.assertEqual((status, data), (200, game))

        board_path = f"/api/v1/leaderboards/{own['GameType']}"
        for period in ("all", "week"):
            status, board = request("GET", f"{board_path}?period={period}")
            self.assertEqual(status, 200)
            self.assertEqual([(e["id"], e["name"], e["Score"], e["rank"]) for e in board["entries"]],
                             [(replay_id, "ANNA", own["Score"], 1)], period)
        status, around = request("GET", f"{board_path}/around/{replay_id}")
        self.assertEqual((status, around["rank"], len(around["entries"])), (200, 1, 1))
        other_board = (own["GameType"] + 1) % 8
        self.assertEqual(request("GET", f"/api/v1/leaderboards/{other_board}")[1]["entries"], [])
        self.assertEqual(request("GET", f"/api/v1/leaderboards/{other_board}/around/{replay_id}")[0],
                         404)

    def test_one_entry_per_install_its_best(self):
        games = [record(seed, 2500) for seed in (2, 3, 4)]
        figures = [verify_file(game)[1] for game in games]
        for game, token in zip(games, (TOKEN_A, TOKEN_A, TOKEN_B)):
            self.assertEqual(submit(game, token=token)[0], 202)
        SITE.drain()
        # what the board must hold: per game type, per token, the best score
        best = {}
        for game, token, own in zip(games, (TOKEN_A, TOKEN_A, TOKEN_B), figures):
            key = (own["GameType"], token)
            if key not in best or own["Score"] > best[key]:
                best[key] = own["Score"]
        for game_type in {own["GameType"] for own in figures}:
            status, board = request("GET", f"/api/v1/leaderboards/{game_type}?limit=100")
            expected = sorted((score for (kind, _), score in best.items() if kind == game_type),
                              reverse=True)
            self.assertEqual([entry["Score"] for entry in board["entries"]], expected)

    def test_a_damaged_record_is_refused_with_its_reason(self):
        game = bytearray(record(5, 2000))
        game[len(game) // 2] ^= 0x55  # a flipped byte: the record no longer checks
        status, answer = submit(bytes(game))
        self.assertEqual(status, 400, answer)
        self.assertIn("record: ", answer["error"])
        self.assertEqual(sql("SELECT count(*) FROM replays"), [["0"]])

    def test_a_false_claim_is_rejected_and_kept_with_its_reason(self):
        game = record(6, 2500)
        own = verify_file(game)[1]
        forged = with_claimed_score(game, own["Score"] + 5000)
        self.assertEqual(verify_file(forged)[0], 3)  # the verifier's own word: a mismatch
        status, answer = submit(forged)
        self.assertEqual(status, 202, answer)
        SITE.drain()
        status, rejected = request("GET", f"/api/v1/replays/{answer['id']}")
        self.assertEqual(rejected["status"], "rejected")
        self.assertTrue(rejected["reason"])
        self.assertEqual(rejected["claimed"]["Score"], own["Score"] + 5000)
        self.assertEqual(rejected["Score"], own["Score"])
        self.assertEqual(request("GET", f"/api/v1/leaderboards/{own['GameType']}")[1]["entries"], [])
        # the record stays watchable, so anyone can see what it claimed
        self.assertEqual(request("GET", f"/api/v1/replays/{answer['id']}/file"), (200, forged))

    def test_bad_requests_get_a_reason(self):
        game = record(1, 3000)
        cases = [
            ("POST", "/api/v1/replays?name=ABCDEFGH&token=" + TOKEN_A, game, 400, "name"),
            ("POST", "/api/v1/replays?name=A%C3%84&token=" + TOKEN_A, game, 400, "name"),
            ("POST", "/api/v1/replays?name=ANNA&token=short", game, 400, "token"),
            ("POST", "/api/v1/replays?name=ANNA", game, 400, "token"),
            ("POST", "/api/v1/replays?name=ANNA&token=" + TOKEN_A, b"", 400, "empty"),
            ("POST", "/api/v1/replays?name=ANNA&token=" + TOKEN_A, b"GIF89a" * 20, 400, "record"),
            ("POST", "/api/v1/replays?name=ANNA&token=" + TOKEN_A, game[:-1], 400, "record"),
            ("POST", "/api/v1/replays?name=ANNA&token=" + TOKEN_A, b"\0" * (256 * 1024 + 1), 413,
             None),
            ("GET", "/api/v1/replays/xyz", None, 400, "id"),
            ("GET", "/api/v1/replays/" + "0" * 32, None, 404, "no replay"),
            ("GET", "/api/v1/replays/" + "0" * 32 + "/file", None, 404, "no replay"),
            ("GET", "/api/v1/leaderboards/8", None, 400, "game type"),
            ("GET", "/api/v1/leaderboards/1?period=year", None, 400, "period"),
            ("GET", "/api/v1/leaderboards/1?limit=1000", None, 400, "limit"),
            ("GET", "/api/v1/leaderboards/1?offset=-4", None, 400, "offset"),
            ("GET", "/api/v1/leaderboards/1?offset=10001", None, 400, "offset"),
            ("GET", "/api/v1/leaderboards/1/around/" + "0" * 32, None, 404, "not on this board"),
        ]
        for method, path, body, expected, reason in cases:
            status, answer = request(method, path, body)
            self.assertEqual(status, expected, path)
            if reason:
                self.assertIn(reason, answer["error"], path)
        self.assertEqual(sql("SELECT count(*) FROM replays"), [["0"]])


class LimitsTest(unittest.TestCase):
    def setUp(self):
        clear_tables()

    def tearDown(self):
        SITE.stop_server()
        SITE.start_server()

    def test_rate_limits_answer_429(self):
        SITE.stop_server()
        # three at once per address; per token, two
        SITE.start_server("--submit-rate", "6", "--token-rate", "4", "--read-rate", "60")
        games = [record(seed, 300) for seed in (11, 12, 13, 14)]
        statuses = [submit(game, token=TOKEN_A)[0] for game in games[:3]]
        self.assertEqual(statuses, [202, 202, 429])  # the token's two are used up
        self.assertEqual(submit(games[3], token=TOKEN_B)[0], 429)  # the address's three are too
        reads = [request("GET", "/api/v1/leaderboards/1")[0] for _ in range(12)]
        self.assertEqual(reads.count(429), 2)  # ten at once, then one a second

    def test_a_slow_client_holds_no_request_for_long(self):
        # a client that sends half a request and stops is answered and dropped after the read
        # timeout, and the server answers others meanwhile
        slow = socket.create_connection(("127.0.0.1", PORT))
        slow.sendall(b"POST /api/v1/replays?name=A&token=" + TOKEN_A.encode() + b" HTTP/1.1\r\n")
        started = time.monotonic()
        self.assertEqual(request("GET", "/api/v1/health")[0], 200)
        slow.settimeout(30)
        answer = b""
        try:
            while chunk := slow.recv(4096):
                answer += chunk
        except ConnectionResetError:
            pass
        slow.close()
        self.assertLess(time.monotonic() - started, 20)
        self.assertNotIn(b"202", answer.split(b"\r\n")[0])


class SiteTest(unittest.TestCase):
    def tearDown(self):
        SITE.stop_server()
        SITE.start_server()

    def test_the_web_bundle_is_served_compressed_with_tags(self):
        site = os.path.join(SCRATCH, "site")
        os.makedirs(site, exist_ok=True)
        with open(os.path.join(site, "index.html"), "w") as out:
            out.write("<!doctype html><title>TARVOLIN</title>" + "<p>board</p>" * 200)
        SITE.stop_server()
        SITE.start_server("--site", site)

        def get(path, headers):
            connection = http.client.HTTPConnection("127.0.0.1", PORT, timeout=10)
            connection.request("GET", path, headers=headers)
            response = connection.getresponse()
            body = response.read()
            connection.close()
            return response, body

        first, body = get("/", {"Accept-Encoding": "gzip"})
        self.assertEqual(first.status, 200)
        self.assertEqual(first.getheader("Content-Encoding"), "gzip")
        self.assertLess(len(body), 2400)
        tag = first.getheader("ETag")
        self.assertTrue(tag)
        again, body = get("/index.html", {"If-None-Match": tag})
        self.assertEqual((again.status, body), (304, b""))
        self.assertIn(get("/../server_test.py", {})[0].status, (400, 404))
        self.assertEqual(request("GET", "/api/v1/health")[0], 200)  # the API is not shadowed

    def test_files_named_by_their_bytes_are_kept_and_the_page_asked_again(self):
        site = os.path.join(SCRATCH, "named-site")
        os.makedirs(site, exist_ok=True)
        files = {  # name: (type, kept for a year)
            "index.html": ("text/html", False),
            "sw.js": ("text/javascript", False),
            "manifest.webmanifest": ("application/manifest+json", False),
            "tarvolin.0123456789abcdef.wasm": ("application/wasm", True),
            "tarvolin.0123456789abcdef.data": ("application/octet-stream", True),
            "page.fedcba9876543210.js": ("text/javascript", True),
            "tarvolin-test.js": ("text/javascript", False),
            "page.0123456789ABCDEF.js": ("text/javascript", False),  # not a hash: capitals
            "page.0123456789abcde.js": ("text/javascript", False),  # 15 digits
            ".0123456789abcdef.js": ("text/javascript", False),  # no name before the hash
        }
        for name in files:
            with open(os.path.join(site, name), "w") as out:
                out.write("x")
        SITE.stop_server()
        SITE.start_server("--site", site)

        def get(name, headers):
            connection = http.client.HTTPConnection("127.0.0.1", PORT, timeout=10)
            connection.request("GET", "/" + name, headers=headers)
            response = connection.getresponse()
            response.read()
            connection.close()
            return response

        for name, (kind, kept) in files.items():
            caching = "public, max-age=31536000, immutable" if kept else "no-cache"
            first = get(name, {})
            self.assertEqual(first.status, 200, name)
            self.assertTrue(first.getheader("Content-Type", "").startswith(kind), name)
            self.assertEqual(first.getheader("Cache-Control"), caching, name)
            # a 304 carries the same caching as the file
            again = get(name, {"If-None-Match": first.getheader("ETag")})
            self.assertEqual((again.status, again.getheader("Cache-Control")), (304, caching), name)


class FaultsTest(unittest.TestCase):
    def setUp(self):
        clear_tables()

    def tearDown(self):
        SITE.stop_workers()
        if SITE.server is None:
            SITE.start_server()

    def check_exactly_once(self, ids):
        """Every accepted id ends verified or rejected once, and the board holds each install's
        best of the verified ones."""
        rows = sql("SELECT id, status FROM replays")
        self.assertEqual(sorted(row[0] for row in rows), sorted(set(ids)))
        self.assertTrue(all(row[1] in ("verified", "rejected") for row in rows), rows)
        self.assertEqual(sql("SELECT count(*) FROM verify_jobs"), [["0"]])
        wrong = sql("""
            SELECT b.game_type, b.token FROM board_best b
            WHERE b.period_start = '-infinity' AND b.score <> (
              SELECT max(r.score) FROM replays r WHERE r.status = 'verified'
              AND r.game_type = b.game_type AND r.token = b.token)""")
        self.assertEqual(wrong, [])
        missing = sql("""
            SELECT DISTINCT game_type, token FROM replays r WHERE status = 'verified'
            AND NOT EXISTS (SELECT 1 FROM board_best b WHERE b.period_start = '-infinity'
              AND b.game_type = r.game_type AND b.token = r.token)""")
        self.assertEqual(missing, [])

    def test_a_worker_killed_mid_job_leaves_it_to_another(self):
        game = record(21, 3000)
        status, answer = submit(game)
        self.assertEqual(status, 202)
        # the real verifier, started a little late, so the worker is surely killed mid-job
        slow = os.path.join(SCRATCH, "slow-verifier")
        with open(slow, "w") as out:
            out.write(f"#!/bin/sh\nsleep 3\nexec {BUILD}/tarvolin-headless \"$@\"\n")
        os.chmod(slow, 0o755)
        worker = SITE.start_worker("--verifier", slow, "--lease", "2")
        for _ in range(250):
            if sql("SELECT count(*) FROM verify_jobs WHERE lease_owner IS NOT NULL") == [["1"]]:
                break
            time.sleep(0.02)
        worker.kill()
        worker.wait()
        self.assertEqual(request("GET", f"/api/v1/replays/{answer['id']}")[1]["status"], "pending")
        # nobody takes the job while the dead worker's lease runs; then the next worker does
        SITE.drain()
        self.assertEqual(sql("SELECT count(*) FROM verify_jobs"), [["1"]])
        time.sleep(2.5)
        SITE.drain()
        self.check_exactly_once([answer["id"]])
        status, verified = request("GET", f"/api/v1/replays/{answer['id']}")
        self.assertEqual(verified["status"], "verified")

    def test_server_killed_and_database_restarted_under_load(self):
        games = [record(seed, 1500 + 100 * (seed % 5)) for seed in range(30, 54)]
        accepted = []
        lock = threading.Lock()
        stop = threading.Event()

        def send(part):
            for index, game in enumerate(part):
                token = (TOKEN_A, TOKEN_B)[index % 2]
                for _ in range(100):
                    status, answer = submit(game, token=token)
                    if status == 202:
                        with lock:
                            accepted.append(answer["id"])
                        break
                    time.sleep(0.1)  # refused, dropped or unavailable: send again, as a client would

        def read_boards():
            while not stop.is_set():
                request("GET", "/api/v1/leaderboards/2?limit=50", timeout=2)

        for _ in range(2):
            SITE.start_worker("--lease", "3", "--cpu-limit", "30")
        senders = [threading.Thread(target=send, args=(games[i::3],)) for i in range(3)]
        reader = threading.Thread(target=read_boards)
        for thread in senders + [reader]:
            thread.start()
        time.sleep(0.3)
        SITE.stop_server(signal.SIGKILL)  # mid-request
        SITE.start_server()
        time.sleep(0.3)
        pg_cluster("kill", CLUSTER)  # the database goes away at once, as in a crash
        time.sleep(1)
        pg_cluster("start", CLUSTER, str(PG_PORT))
        for thread in senders:
            thread.join(timeout=240)
        stop.set()
        reader.join(timeout=30)
        self.assertEqual(len(set(accepted)), len(games))
        # the workers finish the queue; a lease held by a worker the restart cut off runs out
        deadline = time.monotonic() + 240
        while sql("SELECT count(*) FROM verify_jobs") != [["0"]] and time.monotonic() < deadline:
            time.sleep(0.5)
        SITE.stop_workers()
        self.check_exactly_once(accepted)


if __name__ == "__main__":
    unittest.main(verbosity=2)
