"""The harvest of qindrel-harvest done by a Scrapy spider, for the benchmark beside it.

Pages 1 to PAGES of one search, one request at a time, each on a connection of its own; the
same robots.txt reading, title prefix and address extraction, and the same CSV (UTF-8 with a
byte order mark, CRLF). Retries and compression are off, as the program has neither.

usage: python3 -I scrapy_peer.py SITE PAGES OUT_CSV     (SITE: host:port)
"""

import re
import sys

import scrapy
from scrapy.crawler import CrawlerProcess

SITE, PAGES, OUT = sys.argv[1], int(sys.argv[2]), sys.argv[3]
CITY, CITY_ID, REGION, CATEGORY = "北京", "2", "14", "g110"
USER_AGENT = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)"
FIELDS = ["serial", "row_text", "title_prefix", "address", "city", "region", "category", "page"]
# The program's patterns: case-insensitive, "." stops at a line feed.
TITLE = re.compile(r"<title>(.*?)</title>", re.I)
ADDRESS = re.compile(r'<span class="addr">(.*?)</span>', re.I)


def title_prefix(title):
    """The leading whole characters of `title` that fit in 10 bytes of GB18030."""
    prefix, size = "", 0
    for character in title:
        size += len(character.encode("gb18030"))
        if size > 10:
            break
        prefix += character
    return prefix


def page_url(page):
    return f"http://{SITE}/search/category/{CITY_ID}/10/{CATEGORY}r{REGION}p{page}"


class SearchSpider(scrapy.Spider):
    name = "search"
    serial = 0

    def start_requests(self):
        yield scrapy.Request(page_url(1), cb_kwargs={"page": 1})

    def parse(self, response, page):
        text = response.text
        title = TITLE.search(text)
        prefix = title_prefix(title.group(1)) if title else ""
        addresses = ADDRESS.findall(text)
        for address in addresses:
            self.serial += 1
            yield {"serial": self.serial, "row_text": prefix + address, "title_prefix": prefix, "address": address,
                   "city": CITY, "region": REGION, "category": CATEGORY, "page": page}
        if addresses and page < PAGES:
            yield scrapy.Request(page_url(page + 1), cb_kwargs={"page": page + 1})


process = CrawlerProcess(settings={
    "USER_AGENT": USER_AGENT,
    "ROBOTSTXT_OBEY": True,
    "CONCURRENT_REQUESTS": 1,
    "DOWNLOAD_DELAY": 0,
    "RETRY_ENABLED": False,
    "COMPRESSION_ENABLED": False,
    "DEFAULT_REQUEST_HEADERS": {"Accept": "*/*", "Connection": "close"},
    "TELNETCONSOLE_ENABLED": False,
    "LOG_LEVEL": "ERROR",
    "REQUEST_FINGERPRINTER_IMPLEMENTATION": "2.7",
    "FEEDS": {OUT: {"format": "csv", "encoding": "utf-8-sig", "fields": FIELDS, "overwrite": True}},
})
process.crawl(SearchSpider)
process.start()
