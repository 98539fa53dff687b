#!/usr/bin/env python3
# Sends every record given once, from SENDERS threads on kept-alive connections, each with an
# install token of its own, and prints how many were accepted (202) a second.
#   bench/server/submit.py PORT SENDERS FILE...
import http.client
import os
import sys
import threading
import time

port, senders, files = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3:]
bodies = [open(path, "rb").read() for path in files]
statuses = []
lock = threading.Lock()


def send(part):
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
    for index, body in part:
        connection.request("POST", f"/api/v1/replays?name=BENCH&token=bench-{index:012d}",
                           body=body, headers={"Content-Type": "application/octet-stream"})
        response = connection.getresponse()
        response.read()
        with lock:
            statuses.append(response.status)
    connection.close()


numbered = list(enumerate(bodies))
threads = [threading.Thread(target=send, args=(numbered[i::senders],)) for i in range(senders)]
started = time.monotonic()
for thread in threads:
    thread.start()
for thread in threads:
    thread.join()
seconds = time.monotonic() - started
accepted = statuses.count(202)
print(f"accepted {accepted} of {len(bodies)} in {seconds:.2f} s: {accepted / seconds:.0f} submissions/s")
